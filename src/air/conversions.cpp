#include "air/conversions.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "air/failure.hpp"

namespace veldanor::air {

namespace {

// Digits beyond these only move the decimal point.
constexpr int kSignificantDigits = 19;
// An exponent is held at this size; anything larger is far outside the double range already.
constexpr std::int64_t kExponentCap = 1'000'000;

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsBlankInNumber(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// The number as the user typed it, from its first character to its last, for saying why it
// was refused.
std::string_view AsTyped(std::string_view text, std::size_t end) {
  std::string_view number = text.substr(0, end);
  while (!number.empty() && IsBlankInNumber(number.front())) number.remove_prefix(1);
  while (!number.empty() && IsBlankInNumber(number.back())) number.remove_suffix(1);
  return number;
}

Conversion Overflowed(std::string_view typed, bool negative) {
  Conversion result;
  result.failure = "Overflow";
  result.reason = std::string(typed) + (negative ? " is less than -32768" : " is more than 32767") +
                  ": not written";
  return result;
}

Conversion Mismatched(std::string_view typed, char suffix) {
  Conversion result;
  result.failure = "Type mismatch";
  result.reason = "not a number: '";
  result.reason += suffix;
  result.reason += "' after ";
  result.reason += typed;
  return result;
}

// What the number looked like, for the suffix rules.
struct Written {
  bool point = false;
  bool exponent = false;
  int fraction_digits = 0;
  bool fits_16 = false;  // as an integer, exactly
  bool fits_32 = false;
};

// True when the character after the number is a suffix that the number does not fit.
bool SuffixMismatch(char suffix, const Written& written) {
  switch (suffix) {
    case '!':
    case '#':
      return false;
    case '%':
      return written.point || written.exponent || !written.fits_16;
    case '&':
      return written.point || written.exponent || !written.fits_32;
    case '@':
      return written.exponent || written.fraction_digits > 4;
    default:  // not a suffix: the rest of the text is ignored
      return false;
  }
}

Conversion FromWhole(std::int64_t value, std::string_view typed) {
  if (value < -32768 || value > 32767) return Overflowed(typed, value < 0);
  Conversion result;
  result.value = static_cast<std::int16_t>(value);
  return result;
}

Conversion Radix(std::string_view text) {
  const RadixPrefix prefix = ReadRadixPrefix(text);
  const int base = prefix.base;
  std::size_t at = prefix.length;
  std::uint64_t digits = 0;
  bool beyond = false;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) break;
    if (!beyond) {
      digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
      beyond = digits > 0xFFFF'FFFFu;
    }
  }
  if (beyond) return Overflowed(AsTyped(text, at), false);
  // Up to FFFF the digits are a 16-bit pattern, above it a 32-bit one.
  const std::int64_t value = digits <= 0xFFFF
                                 ? static_cast<std::int16_t>(static_cast<std::uint16_t>(digits))
                                 : static_cast<std::int32_t>(static_cast<std::uint32_t>(digits));
  Written written;
  written.fits_16 = value >= -32768 && value <= 32767;
  written.fits_32 = true;
  if (at < text.size() && SuffixMismatch(text[at], written))
    return Mismatched(AsTyped(text, at), text[at]);
  return FromWhole(value, AsTyped(text, at));
}

// Halves go to the even neighbour. Exact for the magnitudes that reach it.
double RoundHalfEven(double magnitude) {
  const double below = std::floor(magnitude);
  const double rest = magnitude - below;
  if (rest > 0.5) return below + 1;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1;
}

Conversion Decimal(std::string_view text) {
  std::size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < text.size() && IsBlankInNumber(text[at])) ++at;
  };
  const auto is_digit = [&] { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };

  skip_blanks();
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }

  // The value is mantissa x 10^scale: the significant digits as an integer, and where the
  // decimal point stands relative to them.
  std::uint64_t mantissa = 0;
  int significant = 0;
  std::int64_t scale = 0;
  Written written;
  for (;;) {
    skip_blanks();
    if (is_digit()) {
      const auto digit = static_cast<std::uint64_t>(text[at] - '0');
      if (written.point) ++written.fraction_digits;
      if (significant < kSignificantDigits) {
        if (mantissa != 0 || digit != 0) {
          mantissa = mantissa * 10 + digit;
          ++significant;
        }
        if (written.point) --scale;
      } else if (!written.point) {
        ++scale;
      }
      ++at;
    } else if (at < text.size() && text[at] == '.' && !written.point) {
      written.point = true;
      ++at;
    } else {
      break;
    }
  }

  std::int64_t exponent = 0;
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    written.exponent = true;
    ++at;
    skip_blanks();
    bool exponent_negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      exponent_negative = text[at] == '-';
      ++at;
    }
    for (;;) {
      skip_blanks();
      if (!is_digit()) break;
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[at] - '0');
      ++at;
    }
    if (exponent_negative) exponent = -exponent;
  }

  const bool whole = !written.point && !written.exponent && scale == 0;
  written.fits_16 = whole && mantissa <= (negative ? 32768u : 32767u);
  written.fits_32 = whole && mantissa <= (negative ? 2147483648u : 2147483647u);
  const std::string_view typed = AsTyped(text, at);
  if (at < text.size() && SuffixMismatch(text[at], written)) return Mismatched(typed, text[at]);

  if (mantissa == 0) return FromWhole(0, typed);
  const std::int64_t power = scale + exponent;
  const std::int64_t order = significant + power;  // the value lies below 10^order
  if (order > 310) return Overflowed(typed, negative);
  if (order < -330) return FromWhole(0, typed);

  // The digits in plain ASCII, turned into the nearest double by the locale-free reader.
  // At most 20 digits, 'e' and a 20-character exponent: the buffer always has room.
  char buffer[64];
  char* end = std::to_chars(buffer, buffer + 24, mantissa).ptr;
  buffer[end - buffer] = 'e';
  end = std::to_chars(end + 1, buffer + sizeof buffer, power).ptr;
  double magnitude = 0;
  const auto [rest, error] = std::from_chars(buffer, end, magnitude);
  (void)rest;
  if (error == std::errc::result_out_of_range) {
    if (order > 0) return Overflowed(typed, negative);
    return FromWhole(0, typed);
  }
  if (magnitude > 40000.0) return Overflowed(typed, negative);
  const auto rounded = static_cast<std::int64_t>(RoundHalfEven(magnitude));
  return FromWhole(negative ? -rounded : rounded, typed);
}

}  // namespace

RadixPrefix ReadRadixPrefix(std::string_view text) {
  if (text.size() > 1 && (text[1] == 'H' || text[1] == 'h')) return {16, 2};
  if (text.size() > 1 && (text[1] == 'O' || text[1] == 'o')) return {8, 2};
  return {8, 1};
}

Conversion TryTextToWord(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsLeadingBlank(text[start])) ++start;
  const std::string_view examined = text.substr(start, kExaminedCharacters);
  if (!examined.empty() && examined.front() == '&') return Radix(examined);
  return Decimal(examined);
}

std::int16_t TextToWord(std::string_view text) {
  Conversion result = TryTextToWord(text);
  if (!result.ok()) throw Failure{std::move(result.failure)};
  return result.value;
}

std::string WordToText(std::int16_t value) {
  const int number = value;
  std::string text(1, number < 0 ? '-' : ' ');
  text += std::to_string(number < 0 ? -number : number);
  return text;
}

}  // namespace veldanor::air
