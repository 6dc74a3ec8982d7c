#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldanor::air {

// No more than this many characters after the leading blanks are looked at.
inline constexpr std::size_t kExaminedCharacters = 128;

// A box's text to a signed 16-bit value: the leading number, halves to even; throws
// air::Failure "Overflow" or "Type mismatch".
std::int16_t TextToWord(std::string_view text);
// The same, with the failure message returned instead of thrown.
struct Conversion {
  std::int16_t value = 0;
  std::string failure;  // empty when the text converts
  // Why not, in the user's words: "40000 is more than 32767: not written", "not a number: '%'
  // after 1.5".
  std::string reason;
  bool ok() const { return failure.empty(); }
};
Conversion TryTextToWord(std::string_view text);

// A number that begins with "&": its base (16 after &H, 8 after &O or & alone) and the
// characters before its digits.
struct RadixPrefix {
  int base = 8;
  std::size_t length = 1;
};
RadixPrefix ReadRadixPrefix(std::string_view text);

// A blank and the digits for 0 and above, "-" and the digits below 0.
std::string WordToText(std::int16_t value);

}  // namespace veldanor::air
