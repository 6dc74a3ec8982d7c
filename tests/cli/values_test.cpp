// How texts go between the file's code page 437 bytes and the command line's UTF-8.

#include "cli/values.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "air/conversions.hpp"
#include "support/files.hpp"

namespace veldanor::cli {
namespace {

// Checks the conversions between a field's bytes, the text shown for them and the text or number
// typed to set them. Tables pin down single cases, including the exact wording of each refusal.
// Two further tests then tie the functions to each other: bytes that go through ShownText and back
// through EncodeText must return unchanged, and a number that ReadStrictNumber accepts must equal
// what air::TryTextToWord gives. Random inputs use fixed seeds, so a failure can be repeated.
TEST(ShownText, CodePage437AsUtf8WithControlBytesEscapedAndTheFillLeftOut) {
  const struct {
    // Values with NULs are built with an explicit length, because a plain literal would be cut at
    // the first one.
    std::string bytes;
    // Only NULs at the end count as fill, so the one between A and B is shown as \x00. A backslash
    // becomes \x5C where it and the next characters could be read as an escape, with a small or a
    // capital X; \xZZ has no hex digits and stays as it is.
    std::string shown;
  } kCases[] = {
      {"", ""},
      {std::string("Cessna\0\0\0", 9), "Cessna"},
      {std::string("\0\0", 2), ""},
      {std::string("A\0B\0", 4), "A\\x00B"},
      {"Line\r\nTwo\t\x1b[2J", "Line\\x0D\\x0ATwo\\x09\\x1B[2J"},
      {"\x7f\x80\x82\xe1\xf8\xfd\xff", "\\x7F\u00c7\u00e9\u00df\u00b0\u00b2\u00a0"},
      {"C:\\SIM\\X.AIR", "C:\\SIM\\X.AIR"},  // a backslash that reads as no escape stays
      {"\\x41 \\xZZ \\X0f \\x4", "\\x5Cx41 \\xZZ \\x5CX0f \\x4"},
      {"\\\x01", "\\\\x01"},  // the backslash stays: an escape follows it, not hex digits
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ShownText(c.bytes), c.shown);
  }
}

TEST(EncodeText, Utf8AndEscapesGiveCodePage437Bytes) {
  const struct {
    // Byte 0x01 may be typed as the smiling face or as \x01, though ShownText prints just the
    // escape. Hex digits work in either case, and an unfinished escape such as \x4 or a lone
    // backslash at the end is taken literally.
    std::string argument;
    std::string bytes;
  } kCases[] = {
      {"", ""},
      {"Cessna 182", "Cessna 182"},
      {"Caf\u00e9 \u00bd \u2265 \u263a \u2302 \u00a0", "Caf\x82 \xab \xf2 \x01 \x7f \xff"},
      {"\u03b2\u00df", "\xe1\xe1"},  // beta is typed as the sharp s's byte, as on the screen
      {"\\x00\\x0d\\x0A\\xFf", std::string("\0\r\n\xff", 4)},
      {"C:\\SIM \\x4 \\xg1 \\", "C:\\SIM \\x4 \\xg1 \\"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    const TextBytes encoded = EncodeText(c.argument);
    EXPECT_EQ(encoded.error, "");
    EXPECT_EQ(encoded.bytes, c.bytes);
  }
}

TEST(EncodeText, RefusesWhatCodePage437CannotHoldAndWhatIsNoUtf8) {
  const struct {
    std::string argument;
    // A printable character is quoted in front of its code point, while a control or direction
    // mark is named by code point alone, so that the message can't disturb the terminal. A raw tab
    // is refused even though \x09 would write that byte.
    std::string error;
  } kCases[] = {
      {"price \u20ac", "'\u20ac' (U+20AC) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"\U0001F600",
       "'\U0001F600' (U+1F600) has no code page 437 byte (write a raw byte as "
       "\\xNN)"},
      {"\U0010FFFD",
       "'\U0010FFFD' (U+10FFFD) has no code page 437 byte (write a raw byte as "
       "\\xNN)"},
      {"rtl\u202e", "(U+202E) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"tab\there", "(U+0009) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"line\n", "(U+000A) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"\x1b", "(U+001B) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"\xff", "not UTF-8 text (write a raw byte as \\xNN)"},
      {"\xc3", "not UTF-8 text (write a raw byte as \\xNN)"},
      {"\xc0\xaf", "not UTF-8 text (write a raw byte as \\xNN)"},  // an overlong slash
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(EncodeText(c.argument).error, c.error);
  }
}

// Whatever a field holds, what get shows of it is what set takes to write it again.
TEST(ShownText, EveryByteComesBackThroughEncodeText) {
  std::string every_byte;
  // Starts at 1 and ends with 0xFF, so no NUL stands at the end to be dropped as fill. A NUL is
  // covered by the next line, in front of an x.
  for (int byte = 1; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  std::string cases[] = {every_byte, std::string("\0x", 2), "\\x5c\\x41\\\\x41\\x4"};
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    // Lengths run from 1 to 40, so back() below always has a byte to look at.
    std::string bytes = testing::RandomBytes(1 + seed % 40, seed);
    // Backslashes and hex digits close together, where escapes are easily misread.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Odd bytes, about half of them, are swapped for one of seven characters: 0x07 gives 7 % 7 =
      // 0, the backslash, and 0xFF gives 255 % 7 = 3, the digit 0. The cast is needed because a
      // plain char may be negative and would index outside the literal.
      if (bytes[i] & 1) bytes[i] = "\\xX0aF9"[static_cast<unsigned char>(bytes[i]) % 7];
    }
    // ShownText leaves out NULs at the end, so such a byte could not come back and the comparison
    // would fail for no fault of either function.
    if (bytes.back() == '\0') bytes.back() = 'z';
    const std::string shown = ShownText(bytes);
    const TextBytes back = EncodeText(shown);
    ASSERT_EQ(back.error, "") << shown;
    ASSERT_EQ(back.bytes, bytes) << shown;
  }
  for (const std::string& bytes : cases) {
    const TextBytes back = EncodeText(ShownText(bytes));
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.bytes, bytes);
  }
}

TEST(ReadStrictNumber, TakesOneWholeNumberAsABoxReadsIt) {
  const struct {
    std::string text;
    // Ties go to the even number: 2.5 gives 2, 3.5 gives 4 and 15e-1, which is 1.5, gives 2.
    // Hexadecimal is read as a bit pattern, so &HFFFF is -1, and & without a letter is octal, so
    // &17 is 1 * 8 + 7 = 15. The last case is exactly 128 characters long, the most that is read.
    std::int16_t value;
  } kCases[] = {
      {"3", 3},
      {"  -7\t\r\n", -7},
      {"+12", 12},
      {"0", 0},
      {"-0", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {".5", 0},
      {"7.", 7},
      {"1e3", 1000},
      {"1E+2", 100},
      {"15e-1", 2},
      {"2d2", 200},
      {"1e-400", 0},
      {"32767", 32767},
      {"-32768", -32768},
      {"&H10", 16},
      {"&hff", 255},
      {"&HFFFF", -1},
      {"&HFFFFFFFF", -1},
      {"&O17", 15},
      {"&o777", 511},
      {"&17", 15},
      {std::string(127, '0') + "9", 9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const StrictNumber number = ReadStrictNumber(c.text);
    EXPECT_EQ(number.error, "");
    EXPECT_EQ(number.value, c.value);
  }
}

TEST(ReadStrictNumber, RefusesAnythingElseAndSaysWhy) {
  const struct {
    std::string text;
    // Range messages repeat the text as typed, such as 1e9, not the computed number. &H10000 is
    // 65536 and too big, although the longer &HFFFFFFFF is accepted as -1. The last case has 129
    // characters, one more than the limit.
    std::string error;
  } kCases[] = {
      {"", "no number given"},
      {" \t ", "no number given"},
      {"abc", "not a number"},
      {"--5", "not a number"},
      {"+", "not a number"},
      {".", "not a number"},
      {"-&H10", "not a number"},
      {"3x", "not a number: 'x' after 3"},
      {"3,5", "not a number: ',' after 3 (the decimal point is '.')"},
      {"0x10", "not a number: 'x' after 0 (hexadecimal is written &H10)"},
      {"10x", "not a number: 'x' after 10"},
      {"1 2", "not a number: a blank after 1"},
      {"- 5", "not a number"},
      {"1.5.2", "not a number: '.' after 1.5"},
      {"5%", "not a number: '%' after 5"},  // a box's type suffix is no part of a script's
      {"1e", "not a number: no digits after 1e"},
      {"1e+", "not a number: no digits after 1e+"},
      {"1ex", "not a number: 'x' after 1e"},
      {"1e2.5", "not a number: '.' after 1e2"},
      {"&H", "not a number: no digits after &H"},
      {"&", "not a number: no digits after &"},
      {"&H1G", "not a number: 'G' after &H1"},
      {"&O8", "not a number: '8' after &O"},
      {"&18", "not a number: '8' after &1"},
      {"3\u00bd", "not a number: '\u00bd' after 3"},  // the character whole
      {"3\U0001F600", "not a number: '\U0001F600' after 3"},
      {"3\x1b[2J", "not a number: '\\x1B' after 3"},
      {"3\xff", "not a number: '\\xFF' after 3"},
      {"40000", "40000 is more than 32767: not written"},
      {"-32769", "-32769 is less than -32768: not written"},
      {"32767.5", "32767.5 is more than 32767: not written"},
      {"&H10000", "&H10000 is more than 32767: not written"},
      {"1e9", "1e9 is more than 32767: not written"},
      {std::string(128, '0') + "9", "longer than the 128 characters that a box reads"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const StrictNumber number = ReadStrictNumber(c.text);
    EXPECT_EQ(number.error, c.error);
    // Checked apart from the message, because callers may ask ok() without looking at the text.
    EXPECT_FALSE(number.ok());
  }
}

// Whatever the strict reading takes, it takes at the value a box gives the same text.
TEST(ReadStrictNumber, AgreesWithTheBoxOnEveryTextItTakes) {
  constexpr std::string_view kAlphabet = "0123456789+-.eEdD&HhOo x,%";
  std::mt19937 random(23);
  // Both ends of this distribution are included, hence the - 1; without it the index could land
  // one past the last letter.
  std::uniform_int_distribution<std::size_t> letter(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 8);
  int taken = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += kAlphabet[letter(random)];
    const StrictNumber number = ReadStrictNumber(text);
    const air::Conversion box = air::TryTextToWord(text);
    // The agreement is tested in one direction: the box may accept texts that the strict reading
    // refuses, such as 5% with its type suffix. Nearly all random texts that are no numbers leave
    // the loop here.
    if (!number.ok()) continue;
    ++taken;
    ASSERT_TRUE(box.ok()) << text;
    ASSERT_EQ(number.value, box.value) << text;
  }
  EXPECT_GT(taken, 500);  // the alphabet gives numbers often enough to prove something
}

// For a terminal, the characters that would reorder or hide what follows are escaped too;
// printable text of any script stays.
TEST(PrintableName, ForATerminalFormatCharactersAreEscapedToo) {
  const struct {
    std::string raw;
    // The result without the second argument; controls are escaped here too, as the bell shows.
    std::string piped;
    // Escapes are made byte by byte: U+202E is E2 80 AE in UTF-8 and so becomes three escapes.
    std::string terminal;
  } kCases[] = {
      {"A\u202eRIA.exe", "A\u202eRIA.exe", "A\\xE2\\x80\\xAERIA.exe"},  // right-to-left override
      {"zero\u200bwidth", "zero\u200bwidth", "zero\\xE2\\x80\\x8Bwidth"},
      {"\u2066isolate\u2069", "\u2066isolate\u2069", "\\xE2\\x81\\xA6isolate\\xE2\\x81\\xA9"},
      {"\ufeffbom", "\ufeffbom", "\\xEF\\xBB\\xBFbom"},
      {"soft\u00adhyphen", "soft\u00adhyphen", "soft\\xC2\\xADhyphen"},
      {"\U000E0041tag", "\U000E0041tag", "\\xF3\\xA0\\x81\\x81tag"},
      {"bell\x07", "bell\\x07", "bell\\x07"},
      {"fl\u00fcg \u98db \u05e9\u05dc\u05d5\u05dd \U0001F600",
       "fl\u00fcg \u98db \u05e9\u05dc\u05d5\u05dd \U0001F600",
       "fl\u00fcg \u98db \u05e9\u05dc\u05d5\u05dd \U0001F600"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(PrintableName(c.raw), c.piped) << c.piped;
    EXPECT_EQ(PrintableName(c.raw, true), c.terminal) << c.terminal;
  }
}

TEST(PrintableName, ControlsAndStrayBytesAreEscapedTheRestStays) {
  EXPECT_EQ(PrintableName("SIM1.AIR"), "SIM1.AIR");
  EXPECT_EQ(PrintableName("fl\u00fcg \u98db.air"), "fl\u00fcg \u98db.air");
  EXPECT_EQ(PrintableName("bad\x1b[2J\x07.air"), "bad\\x1B[2J\\x07.air");
  // C2 85 is well-formed UTF-8, but it encodes the control U+0085, so both bytes are escaped even
  // when the output is not for a terminal.
  EXPECT_EQ(PrintableName("\xff\xc2\x85x"), "\\xFF\\xC2\\x85x");  // a stray byte and C1 NEL
}

}  // namespace
}  // namespace veldanor::cli
