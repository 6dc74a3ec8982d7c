/*
 * Turns UTF-8 bytes into code points and back. The lenient readers go through Utf8CharacterAt,
 * which turns a refusal by DecodeUtf8 into U+FFFD with length 1, so a loop over a text moves
 * forward on malformed input too. Nothing is kept between calls, and a position must lie inside
 * the text.
 */
#include "text/utf8.hpp"

namespace veldanor::text {

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Decoded DecodeUtf8(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 1) return {lead, 1};
  // The subtraction is unsigned, so pos must not pass the end of s. A sequence cut off by the end
  // is refused here, before its later bytes are read.
  if (length == 0 || s.size() - pos < length) return {0, 0};
  // The second byte's range is what rules out the overlong forms, the surrogates and the
  // values beyond U+10FFFF.
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  if (lead == 0xE0) second_min = 0xA0;
  if (lead == 0xED) second_max = 0x9F;
  if (lead == 0xF0) second_min = 0x90;
  if (lead == 0xF4) second_max = 0x8F;
  if (byte(1) < second_min || byte(1) > second_max) return {0, 0};
  // Keeps the lead's payload bits: for length 2 the mask is 0x1F, so C3 A9 gives 3 and then 3 << 6
  // | 0x29 = 0xE9.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(byte(i))) return {0, 0};
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return {cp, length};
}

Decoded Utf8CharacterAt(std::string_view s, std::size_t pos) {
  const Decoded d = DecodeUtf8(s, pos);
  return d.length == 0 ? Decoded{U'\uFFFD', 1} : d;
}

std::size_t Utf8CharacterLength(std::string_view s, std::size_t pos) {
  return Utf8CharacterAt(s, pos).length;
}

std::u32string DecodeUtf8Text(std::string_view s) {
  std::u32string out;
  // A code point takes at least one byte, so this room is enough.
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const Decoded d = Utf8CharacterAt(s, pos);
    out += d.cp;
    pos += d.length;
  }
  return out;
}

// The branches pick the shortest form: U+20AC is below 0x10000 and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

}  // namespace veldanor::text
