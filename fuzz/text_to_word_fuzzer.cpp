// TextToWord on arbitrary bytes: it never crashes, answers a 16-bit value or one of its two
// failures, and the throwing and the returning forms agree.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "air/conversions.hpp"
#include "air/failure.hpp"
#include "fuzz_check.hpp"

using veldanor::air::Conversion;
using veldanor::air::Failure;
using veldanor::air::TextToWord;
using veldanor::air::TryTextToWord;

namespace {

bool SameReading(const Conversion& a, const Conversion& b) {
  return a.failure == b.failure && (!a.ok() || a.value == b.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Conversion result = TryTextToWord(text);
  FUZZ_CHECK(result.ok() || result.failure == "Overflow" || result.failure == "Type mismatch",
             "failure \"%s\"", result.failure.c_str());
  const int value = result.value;
  FUZZ_CHECK(value >= -32768 && value <= 32767);

  try {
    const std::int16_t thrown_value = TextToWord(text);
    FUZZ_CHECK(result.ok(), "TextToWord gave %d where TryTextToWord failed with \"%s\"",
               thrown_value, result.failure.c_str());
    FUZZ_CHECK(thrown_value == result.value, "%d against %d", thrown_value, result.value);
  } catch (const Failure& failure) {
    FUZZ_CHECK(failure.message == result.failure, "threw \"%s\", returned \"%s\"",
               failure.message.c_str(), result.failure.c_str());
  }

  // Leading blanks, tabs and line feeds are skipped before anything is looked at.
  FUZZ_CHECK(SameReading(TryTextToWord(" \t\n" + text), result));
  // Only 128 characters after them count, so whatever follows cannot matter.
  const std::size_t first = text.find_first_not_of(std::string_view(" \t\n", 3));
  if (first != std::string::npos && text.size() - first >= 128)
    FUZZ_CHECK(SameReading(TryTextToWord(text + "9%e"), result));
  return 0;
}
