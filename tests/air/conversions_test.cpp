#include "air/conversions.hpp"

#include <gtest/gtest.h>

#include <string>

#include "air/failure.hpp"

namespace veldanor::air {
namespace {

struct TextCase {
  std::string text;
  int value;            // when the text converts
  std::string failure;  // else the message
};

// Shows control characters so that a failing row can be recognised.
std::string Visible(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += c;
    }
  }
  return "\"" + shown + "\"";
}

const std::string kOverflow = "Overflow";
const std::string kMismatch = "Type mismatch";

const TextCase kCases[] = {
    // The edge cases every box must agree with.
    {"", 0, ""},
    {"  12", 12, ""},
    {"1 2", 12, ""},
    {"12abc", 12, ""},
    {"-7", -7, ""},
    {"+", 0, ""},
    {".", 0, ""},
    {"1E3", 1000, ""},
    {"1d2", 100, ""},
    {"2.5", 2, ""},
    {"3.5", 4, ""},
    {"-2.5", -2, ""},
    {"32767", 32767, ""},
    {"32767.5", 0, kOverflow},
    {"-32768.5", -32768, ""},
    {"40000", 0, kOverflow},
    {"&H10", 16, ""},
    {"&hFFFF", -1, ""},
    {"&O17", 15, ""},
    {"&17", 15, ""},
    {"&H10000", 0, kOverflow},
    {"12%", 12, ""},
    {"1.5%", 0, kMismatch},
    {"40000%", 0, kMismatch},

    // Leading characters: blanks, tabs and line feeds are skipped, a carriage return is not,
    // so a radix prefix after it is no longer seen.
    {"\t\n 42", 42, ""},
    {"\r42", 42, ""},
    {"\r&H10", 0, ""},
    {" &H10", 16, ""},
    // Blanks, tabs, carriage returns and line feeds inside a decimal number.
    {"3\t2\r7\n6 7", 32767, ""},
    {"- 7", -7, ""},
    {"1 . 5", 2, ""},
    {"1 E 3", 1000, ""},
    {"1e - 1 2", 0, ""},
    // Where the number ends.
    {"1,000", 1, ""},
    {"1.2.3", 1, ""},
    {"+-5", 0, ""},
    {"--5", 0, ""},
    {"1-2", 1, ""},
    {"abc", 0, ""},
    {"-", 0, ""},
    {"-.", 0, ""},
    {"12 abc 34", 12, ""},
    // Rounding, halves to even.
    {"0.5", 0, ""},
    {".5", 0, ""},
    {"-.5", 0, ""},
    {"-0", 0, ""},
    {"1.5", 2, ""},
    {"-1.5", -2, ""},
    {"0.5000001", 1, ""},
    {"2.4999", 2, ""},
    {"-3.5", -4, ""},
    {"0.49999999999999999", 0, ""},
    // The value is the nearest double: these lie closer to the half than the next double.
    {"2.50000000000000001", 2, ""},
    {"0.5000000000000001", 1, ""},
    {"32767.49", 32767, ""},
    {"32767.4999999", 32767, ""},
    {"32766.5", 32766, ""},
    {"-32767.5", -32768, ""},
    {"-32768.51", 0, kOverflow},
    {"-32768", -32768, ""},
    {"-32769", 0, kOverflow},
    {"32768", 0, kOverflow},
    // Exponents: either letter in either case, optional sign, missing digits mean 0.
    {"1e3", 1000, ""},
    {"1D2", 100, ""},
    {"25E-1", 2, ""},
    {"35e-1", 4, ""},
    {"1E+4", 10000, ""},
    {"1E", 1, ""},
    {"7e+", 7, ""},
    {"7d-", 7, ""},
    {"5E-", 5, ""},
    {".25E2", 25, ""},
    {"3.2767E4", 32767, ""},
    {"1E5", 0, kOverflow},
    {"1E308", 0, kOverflow},
    {"1E309", 0, kOverflow},
    {"-1E400", 0, kOverflow},
    {"1E99999999999", 0, kOverflow},
    {"1E-400", 0, ""},
    {"1E-99999999999", 0, ""},
    {"0E99999999999", 0, ""},
    {"E5", 0, ""},
    {"1e1e1", 10, ""},
    // Significant digits: the first 19 count, further ones only scale.
    {"0000000000000000000000000000000012", 12, ""},
    {"12345678901234567890", 0, kOverflow},
    {"0." + std::string(40, '0') + "12345E45", 12345, ""},
    {"1.00000000000000000009", 1, ""},
    {"0.50000000000000000001", 0, ""},  // the 1 is the 20th significant digit
    {"1500000000000000000000E-18", 1500, ""},
    {"32767000000000000000000E-19", 3277, ""},
    // The radix forms: 16-bit patterns up to FFFF, 32-bit ones up to FFFFFFFF.
    {"&H0", 0, ""},
    {"&H7FFF", 32767, ""},
    {"&H8000", -32768, ""},
    {"&hffff", -1, ""},
    {"&HFFFFFFFF", -1, ""},
    {"&HFFFF8000", -32768, ""},
    {"&HFFFF7FFF", 0, kOverflow},
    {"&H7FFFFFFF", 0, kOverflow},
    {"&H100000000", 0, kOverflow},
    {"&H00000000000010", 16, ""},
    {"&O177777", -1, ""},
    {"&o37777777777", -1, ""},
    {"&O40000000000", 0, kOverflow},
    {"&777", 511, ""},
    {"&H", 0, ""},
    {"&", 0, ""},
    {"&O", 0, ""},
    {"&9", 0, ""},
    {"&18", 1, ""},
    {"&HG", 0, ""},
    {"&H1 0", 1, ""},  // no blanks inside a radix number
    {"&H-1", 0, ""},
    {"&H1A.5", 26, ""},
    // Suffixes.
    {"12!", 12, ""},
    {"12#", 12, ""},
    {"1.5!", 2, ""},
    {"1E3#", 1000, ""},
    {"-32768%", -32768, ""},
    {"32768%", 0, kMismatch},
    {"1E2%", 0, kMismatch},
    {"1.%", 0, kMismatch},
    {"12 %", 12, ""},
    {"12&", 12, ""},
    {"40000&", 0, kOverflow},
    {"-2147483648&", 0, kOverflow},
    {"2147483648&", 0, kMismatch},
    {"1.5&", 0, kMismatch},
    {"1E1&", 0, kMismatch},
    {"1.2345@", 1, ""},
    {"2.50000@", 0, kMismatch},
    {"1E1@", 0, kMismatch},
    {"12@", 12, ""},
    {"12%abc", 12, ""},
    {"12$", 12, ""},
    {"%", 0, ""},
    {".%", 0, kMismatch},
    {"&HFFFF%", -1, ""},
    {"&H10000%", 0, kMismatch},
    {"&HFFFFFFFF&", -1, ""},
    {"&H7FFFFFFF&", 0, kOverflow},
    {"&H10!", 16, ""},
    {"&H10@", 16, ""},
    {"&H10 %", 16, ""},  // not directly after the digits
};

TEST(TextToWord, ConvertsEveryCase) {
  for (const TextCase& c : kCases) {
    SCOPED_TRACE("text " + Visible(c.text));
    const Conversion result = TryTextToWord(c.text);
    EXPECT_EQ(result.failure, c.failure);
    if (c.failure.empty()) {
      EXPECT_EQ(result.value, c.value);
    }
  }
}

TEST(TextToWord, ThrowsTheFailureThatTryReturns) {
  EXPECT_EQ(TextToWord(" 498"), 498);
  for (const std::string text : {"32767.5", "1.5%"}) {
    SCOPED_TRACE(text);
    try {
      TextToWord(text);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.message, TryTextToWord(text).failure);
    }
  }
}

// The reason a refusal gives the user names the number as it was typed, blanks around it and
// what follows it left out, and says which limit it passed or which suffix does not fit.
TEST(TextToWord, SaysWhyInTheUsersWords) {
  const struct {
    std::string text;
    std::string reason;
  } kReasons[] = {
      {"40000", "40000 is more than 32767: not written"},
      {"  40000  and more", "40000 is more than 32767: not written"},
      {"-40000", "-40000 is less than -32768: not written"},
      {"4 0000", "4 0000 is more than 32767: not written"},
      {"32767.5", "32767.5 is more than 32767: not written"},
      {"-32768.6", "-32768.6 is less than -32768: not written"},
      {"1e9", "1e9 is more than 32767: not written"},
      {"-1D400", "-1D400 is less than -32768: not written"},
      {"1e99999999", "1e99999999 is more than 32767: not written"},
      {std::string(30, '9'), std::string(30, '9') + " is more than 32767: not written"},
      {"&H10000", "&H10000 is more than 32767: not written"},
      {"&HFFFF0000", "&HFFFF0000 is less than -32768: not written"},
      {"&H1FFFFFFFF", "&H1FFFFFFFF is more than 32767: not written"},
      {"&o200000", "&o200000 is more than 32767: not written"},
      {"1.5%", "not a number: '%' after 1.5"},
      {" 2e3&", "not a number: '&' after 2e3"},
      {"1.23456@", "not a number: '@' after 1.23456"},
      {".%", "not a number: '%' after ."},
      {"&H10000%", "not a number: '%' after &H10000"},
      {"40000%", "not a number: '%' after 40000"},
      {"3", ""},
      {"&HFFFF", ""},
      {"1.5!", ""},
      {"abc", ""},
  };
  for (const auto& c : kReasons) {
    const Conversion result = TryTextToWord(c.text);
    EXPECT_EQ(result.reason, c.reason) << Visible(c.text);
    EXPECT_EQ(result.reason.empty(), result.ok()) << Visible(c.text);
  }
}

TEST(TextToWord, ExaminesAtMost128CharactersAfterTheLeadingBlanks) {
  const std::string blanks(126, ' ');
  const TextCase kLimits[] = {
      {"1" + blanks + "2", 12, ""},                          // the 2 is the 128th character
      {"1" + blanks + " 2", 1, ""},                          // and here the 129th
      {std::string(200, ' ') + "1" + blanks + "2", 12, ""},  // leading blanks do not count
      {std::string(127, '0') + "7", 7, ""},
      {std::string(128, '0') + "7", 0, ""},
      {"1" + std::string(126, '0') + "%", 0, kMismatch},
      {"1" + std::string(127, '0') + "%", 0, kOverflow},  // the suffix is not seen
      {"1.5" + std::string(124, ' ') + "%", 0, kMismatch},
      {"1.5" + std::string(125, ' ') + "%", 2, ""},
  };
  for (const TextCase& c : kLimits) {
    SCOPED_TRACE("text of " + std::to_string(c.text.size()) + " characters");
    const Conversion result = TryTextToWord(c.text);
    EXPECT_EQ(result.failure, c.failure);
    if (c.failure.empty()) {
      EXPECT_EQ(result.value, c.value);
    }
  }
}

TEST(WordToText, BlankOrMinusThenDigits) {
  const struct {
    std::int16_t value;
    std::string text;
  } kTexts[] = {{0, " 0"},         {498, " 498"}, {-1, "-1"},   {-32768, "-32768"},
                {32767, " 32767"}, {10, " 10"},   {-10, "-10"}, {7, " 7"}};
  for (const auto& c : kTexts) {
    EXPECT_EQ(WordToText(c.value), c.text) << c.value;
  }
}

TEST(WordToText, EveryValueReadsBackAndHasTwoToSixCharacters) {
  for (int value = -32768; value <= 32767; ++value) {
    const std::string text = WordToText(static_cast<std::int16_t>(value));
    ASSERT_GE(text.size(), 2u) << value;
    ASSERT_LE(text.size(), 6u) << value;
    ASSERT_EQ(TryTextToWord(text).value, value) << text;
  }
}

}  // namespace
}  // namespace veldanor::air
