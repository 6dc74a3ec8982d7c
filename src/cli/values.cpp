/*
 * Turns command-line text into 16-bit words and code page 437 bytes, and turns field bytes, names
 * and raw data back into printable text. Reading a number trims it, has NumberFault walk its form
 * for a reason to refuse it, and only then converts it. ShownText and EncodeText mirror each other
 * through the \xNN escape, so both ask EscapeAt what counts as one. Nothing is kept between calls,
 * and the readers report failure as a reason string that is empty on success.
 */
#include "cli/values.hpp"

#include "air/conversions.hpp"
#include "text/cell.hpp"
#include "text/cp437.hpp"
#include "text/utf8.hpp"

namespace veldanor::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The byte is unsigned because a negative char would index before the digit table; 0x1B picks
// digits 1 and 11, giving \x1B.
void AppendEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kUpperHexDigits[byte >> 4];
  out += kUpperHexDigits[byte & 0xF];
}

// Returns -1 for anything but a hex digit, so callers test the sign before they use the value.
int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Whether the text at the position reads as an escape: a backslash, x and two hex digits.
bool EscapeAt(std::string_view text, std::size_t pos) {
  // The length test comes first so that the three reads after it stay inside the text.
  return pos + 3 < text.size() && text[pos] == '\\' &&
         (text[pos + 1] == 'x' || text[pos + 1] == 'X') && HexValue(text[pos + 2]) >= 0 &&
         HexValue(text[pos + 3]) >= 0;
}

// "U+00E9", "U+1F600": four hex digits at least, all that the code point has.
std::string CodePoint(char32_t cp) {
  std::string hex;
  for (int shift = 20; shift >= 0; shift -= 4) {
    // Tests all that is left above the shift, not the single digit, so that 0x10FFFF keeps the 0
    // after its leading 1, while 0xE9 still gets just four digits.
    if (shift < 16 || (cp >> shift) != 0) hex += kUpperHexDigits[(cp >> shift) & 0xF];
  }
  return "U+" + hex;
}

// Serves both the trimming and the wording of a blank inside a number, so the two agree on what a
// blank is.
constexpr std::string_view kBlanks = " \t\r\n";

bool IsDigitOf(char ch, int base) {
  const int value = HexValue(ch);
  return value >= 0 && value < base;
}

// The character that begins at the position, whole, for a message.
std::string CharacterAt(std::string_view text, std::size_t pos) {
  const text::Decoded decoded = text::DecodeUtf8(text, pos);
  // A length of 0 marks bytes that do not decode; one byte is then taken, which PrintableName
  // writes as \xNN.
  return PrintableName(text.substr(pos, decoded.length == 0 ? 1 : decoded.length), true);
}

// Why the text, trimmed, stops being a number at the position.
std::string StrayAt(std::string_view text, std::size_t pos) {
  // The position must lie inside the text, since its character is read next; NumberFault handles
  // the end of the text itself.
  const std::string before(text.substr(0, pos));
  if (kBlanks.find(text[pos]) != std::string_view::npos) {
    return "not a number: a blank after " + before;
  }
  std::string reason = "not a number: '" + CharacterAt(text, pos) + "' after " + before;
  if (text[pos] == ',') reason += " (the decimal point is '.')";
  // For "0x1F" the digits stop at the x with just "0" before it, so the message suggests &H1F.
  if ((text[pos] == 'x' || text[pos] == 'X') && before == "0") {
    reason += " (hexadecimal is written &H" + PrintableName(text.substr(pos + 1)) + ")";
  }
  return reason;
}

// Why the trimmed text is not one number as a box reads it; empty when it is.
std::string NumberFault(std::string_view text) {
  // Both lambdas move this one position, so each step goes on where the last one stopped. The text
  // must not be empty, as its first character is read without a test.
  std::size_t at = 0;
  const auto digits = [&](int base) {
    const std::size_t start = at;
    while (at < text.size() && IsDigitOf(text[at], base)) ++at;
    return at - start;
  };
  // Digits that must follow what was read so far.
  const auto want_digits = [&](int base) -> std::string {
    // "1e" ends too early and is told that no digits follow, while "1ex" is told of the x.
    if (digits(base) > 0) return {};
    if (at == text.size()) return "not a number: no digits after " + std::string(text);
    return StrayAt(text, at);
  };
  if (text.front() == '&') {
    const air::RadixPrefix prefix = air::ReadRadixPrefix(text);
    at = prefix.length;
    if (std::string fault = want_digits(prefix.base); !fault.empty()) return fault;
  } else {
    if (text[at] == '+' || text[at] == '-') ++at;
    // Digits on both sides of the point count together, so "5." and ".5" pass but "." and a bare
    // sign do not.
    std::size_t mantissa = digits(10);
    if (at < text.size() && text[at] == '.') {
      ++at;
      mantissa += digits(10);
    }
    if (mantissa == 0) return "not a number";
    // D marks an exponent as E does; once either is read, digits must follow.
    if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
      ++at;
      if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
      if (std::string fault = want_digits(10); !fault.empty()) return fault;
    }
  }
  // A valid beginning is not enough: "12 34" stops at the blank and is refused there.
  return at == text.size() ? std::string() : StrayAt(text, at);
}

}  // namespace

StrictNumber ReadStrictNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks alone must leave here, because NumberFault needs at least one character.
  if (first == std::string_view::npos) return {0, "no number given"};
  text = text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
  if (std::string fault = NumberFault(text); !fault.empty()) return {0, std::move(fault)};
  // A box reads no further; the digits beyond would be lost without a word.
  if (text.size() > air::kExaminedCharacters) {
    return {0, "longer than the " + std::to_string(air::kExaminedCharacters) +
                   " characters that a box reads"};
  }
  const air::Conversion conversion = air::TryTextToWord(text);
  // A well-formed number may still not convert; the conversion's own reason is then passed on.
  if (!conversion.ok()) return {0, conversion.reason};
  return {conversion.value, {}};
}

std::string ShownText(std::string_view bytes) {
  // Only NULs at the end are fill; one between other bytes stays and is shown as \x00.
  const std::size_t end = bytes.find_last_not_of('\0');
  bytes = bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // Only the backslash of a lookalike is escaped: the four bytes \x41 come out as \x5Cx41, which
    // EncodeText reads as a backslash followed by plain x41.
    if (byte < 0x20 || byte == 0x7F || EscapeAt(bytes, i)) {
      AppendEscape(out, byte);
    } else {
      text::AppendUtf8(out, text::Cp437Glyph(byte));
    }
  }
  return out;
}

TextBytes EncodeText(std::string_view utf8) {
  TextBytes result;
  for (std::size_t i = 0; i < utf8.size();) {
    // Escapes are tried before decoding, and a backslash that begins none is encoded as an
    // ordinary character. \xE9 gives 14 * 16 + 9 = 233, with no code page lookup.
    if (EscapeAt(utf8, i)) {
      result.bytes += static_cast<char>(HexValue(utf8[i + 2]) * 16 + HexValue(utf8[i + 3]));
      i += 4;
      continue;
    }
    const text::Decoded decoded = text::DecodeUtf8(utf8, i);
    // A failure drops the bytes encoded so far, so no partial result goes out with an error.
    if (decoded.length == 0) return {{}, "not UTF-8 text (write a raw byte as \\xNN)"};
    const auto byte = text::Cp437Byte(decoded.cp);
    if (!byte) {
      // Appended piece by piece: GCC 12 warns falsely of overlapping copies in "'" + string.
      std::string error;
      // A character that would show as nothing or act on the terminal is named by its code point
      // alone.
      if (!text::IsControl(decoded.cp) && !IsInvisibleFormat(decoded.cp)) {
        error += '\'';
        error += text::Utf8(decoded.cp);
        error += "' ";
      }
      error += "(";
      error += CodePoint(decoded.cp);
      error += ") has no code page 437 byte (write a raw byte as \\xNN)";
      return {{}, error};
    }
    result.bytes += static_cast<char>(*byte);
    i += decoded.length;
  }
  return result;
}

bool IsInvisibleFormat(char32_t cp) {
  // The format characters (Cf) and the separators that a terminal shows as nothing at all.
  constexpr struct {
    // Both ends belong to the range, so a single code point is entered twice.
    char32_t first;
    char32_t last;
  } kInvisible[] = {{0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},  {0x06DD, 0x06DD},
                    {0x070F, 0x070F},   {0x180E, 0x180E},   {0x200B, 0x200F},  {0x2028, 0x202E},
                    {0x2060, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},  {0x110BD, 0x110BD},
                    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}};
  for (const auto& range : kInvisible) {
    if (cp >= range.first && cp <= range.last) return true;
  }
  return false;
}

std::string PrintableName(std::string_view raw, bool terminal) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    const text::Decoded decoded = text::DecodeUtf8(raw, i);
    if (decoded.length == 0 || text::IsControl(decoded.cp) ||
        (terminal && IsInvisibleFormat(decoded.cp))) {
      // A stray byte is skipped alone so that decoding resumes right after it; a refused character
      // has its whole sequence escaped, U+200B becoming \xE2\x80\x8B.
      const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
      for (std::size_t k = 0; k < length; ++k) {
        AppendEscape(out, static_cast<unsigned char>(raw[i + k]));
      }
      i += length;
      continue;
    }
    out.append(raw.substr(i, decoded.length));
    i += decoded.length;
  }
  return out;
}

std::string ShownValue(const air::AirFile& file, const air::Field& field) {
  // Reads just the field's extent, then leaves the formatting to the overload that takes bytes.
  return ShownValue(field, file.read_text(air::FieldOffset(file, field), air::Extent(field)));
}

std::string ShownValue(const air::Field& field, std::string_view bytes) {
  if (air::IsText(field.kind)) return ShownText(bytes);
  std::string caption = air::WordToText(air::ValueIn(field, bytes));
  // Drops one blank at most, so " 7" becomes "7" and "-7" stays as it is.
  if (caption.starts_with(' ')) caption.erase(0, 1);
  return caption;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    // Without the cast, a byte from 0x80 up could be negative and index outside the table.
    const auto byte = static_cast<unsigned char>(ch);
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
  }
  return out;
}

std::size_t Characters(std::string_view text) { return text::DecodeUtf8Text(text).size(); }

std::string PadRight(std::string text, std::size_t width) {
  const std::size_t characters = Characters(text);
  // The width counts characters while append adds bytes, so "é" padded to 3 gains two blanks
  // although it already holds two bytes. Longer text is returned uncut.
  if (characters < width) text.append(width - characters, ' ');
  return text;
}

}  // namespace veldanor::cli
