/*
 * Pins down how bytes and file names become characters that each fill one screen cell. The code
 * page 437 tests run a byte to its glyph, a glyph back to its byte, and whole strings into UTF-8;
 * one of them feeds that UTF-8 through the name filter, tying the two halves together. The filter
 * is then tested with hand-picked names, with whole code point ranges and with repeatable random
 * input. Expected and actual text is mostly compared through Hex, so that invisible characters
 * show up in a failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/code_points.hpp"
#include "text/cell.hpp"
#include "text/cp437.hpp"
#include "text/utf8.hpp"

namespace veldanor::text {
namespace {

using namespace std::string_view_literals;

// The one substitute the random test accepts when a character is not drawn as itself.
constexpr char32_t kFffd = 0xFFFD;

// Judges code points, not code page bytes: 0x7F is a control here, although byte 0x7F draws as a
// house.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// What a terminal might act on instead of drawing: controls, bidirectional and other format
// characters, separators, and anything that is not a scalar value.
bool IsControlOrFormat(char32_t cp) {
  struct Range {
    char32_t first, last;
  };
  // Both ends are inclusive, and the last row catches every value above 0x10FFFF. Combining marks
  // and wide characters are not listed; the named cases and the range tests below cover those.
  static constexpr Range kRanges[] = {
      {0x0000, 0x001F},       {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x0600, 0x0605},
      {0x061C, 0x061C},       {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x180E, 0x180E},
      {0x200B, 0x200F},       {0x2028, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F},
      {0xD800, 0xDFFF},       {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F},
      {0x110000, 0xFFFFFFFF},
  };
  for (const Range& r : kRanges) {
    if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

// --- Code page 437 -------------------------------------------------------------------------

struct GlyphCase {
  // The table rows are read both ways: byte to glyph in KnownPositions, glyph to byte in
  // TypedCharacters.
  std::uint8_t byte;
  char32_t glyph;
};

TEST(Cp437GlyphTest, KnownPositions) {
  const GlyphCase cases[] = {
      {0x00, U' '}, {0x01, U'☺'},   {0x02, U'☻'}, {0x07, U'•'}, {0x0D, U'♪'}, {0x14, U'¶'},
      {0x15, U'§'}, {0x1B, U'←'},   {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'},
      {0x7F, U'⌂'}, {0x80, U'Ç'},   {0x82, U'é'}, {0x8F, U'Å'}, {0x9C, U'£'}, {0x9E, U'₧'},
      {0x9F, U'ƒ'}, {0xA9, U'⌐'},   {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xC4, U'─'},
      {0xC9, U'╔'}, {0xCD, U'═'},   {0xDB, U'█'}, {0xDF, U'▀'}, {0xE0, U'α'}, {0xE1, U'ß'},
      {0xE6, U'µ'}, {0xEA, U'Ω'},   {0xF8, U'°'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFC, U'ⁿ'},
      {0xFE, U'■'}, {0xFF, 0x00A0},
  };
  for (const GlyphCase& c : cases) {
    // The int conversion matters: a std::uint8_t would be streamed as a character, not as a
    // number.
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{c.byte});
    EXPECT_EQ(Hex({Cp437Glyph(c.byte)}), Hex({c.glyph}));
  }
}

TEST(Cp437GlyphTest, PrintableAsciiIsItself) {
  // Stops short of 0x7F, which draws as a symbol and not as its own code.
  for (unsigned b = 0x20; b < 0x7F; ++b) {
    EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(b)), static_cast<char32_t>(b)) << b;
  }
}

TEST(Cp437GlyphTest, NoByteDrawsAsAControl) {
  // The counter is wider than a byte because a std::uint8_t would wrap from 255 to 0 and never end
  // the loop.
  for (unsigned b = 0; b < 256; ++b) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(IsControlOrFormat(glyph)) << "byte " << b << " gives " << Hex({glyph});
  }
}

TEST(Cp437GlyphTest, EveryGlyphIsOneSafeCell) {
  // The grid and the name filter must agree: what the editor draws for a file byte is something
  // the filter lets through unchanged.
  std::u32string glyphs;
  std::string all_bytes;
  for (unsigned b = 0; b < 256; ++b) {
    glyphs += Cp437Glyph(static_cast<std::uint8_t>(b));
    all_bytes += static_cast<char>(b);
  }
  // Equality needs both steps to hold: each byte is encoded as the glyph the grid shows, and the
  // filter replaces none of them. The string starts with a NUL byte, so its length has to travel
  // with it.
  EXPECT_EQ(Hex(SanitizedName(Cp437ToUtf8(all_bytes))), Hex(glyphs));
}

TEST(Cp437ByteTest, RoundTripsEveryByte) {
  // Starts at 1 because bytes 0x00 and 0x20 share the blank. Passing also proves that the other
  // glyphs are distinct: if two bytes shared one, the reverse lookup could return only one of
  // them.
  for (unsigned b = 1; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(Cp437Byte(Cp437Glyph(byte)), std::optional<std::uint8_t>(byte)) << "byte " << b;
  }
  // 0x00 is drawn as a blank, and a typed blank is the blank byte.
  EXPECT_EQ(Cp437Byte(Cp437Glyph(0x00)), std::optional<std::uint8_t>(0x20));
}

TEST(Cp437ByteTest, TypedCharacters) {
  // The reverse lookup accepts more characters than the page draws. Byte 0xE1 draws as ß, yet a
  // typed β gives 0xE1 too, so going from character to byte and back may change the character.
  const GlyphCase cases[] = {
      {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'},   {0x01, U'☺'}, {0x1A, U'→'},
      {0x7F, U'⌂'}, {0x82, U'é'}, {0x9C, U'£'},   {0xE1, U'ß'}, {0xFF, 0x00A0},
      {0xE1, U'β'}, {0xE6, U'μ'}, {0xEA, 0x2126},  // Greek and ohm look-alikes
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(Hex({c.glyph}));
    EXPECT_EQ(Cp437Byte(c.glyph), std::optional<std::uint8_t>(c.byte));
  }
}

TEST(Cp437ByteTest, ControlsHaveNoByte) {
  // Of these 160 values, 65 are tested: 0x00 to 0x1F and 0x7F to 0x9F. A typed control 0x01 must
  // not turn into byte 0x01, which is the smiley.
  for (char32_t cp = 0; cp < 0xA0; ++cp) {
    if (!IsControl(cp)) continue;
    EXPECT_EQ(Cp437Byte(cp), std::nullopt) << Hex({cp});
  }
}

TEST(Cp437ByteTest, CharactersOutsideTheCodePageHaveNoByte) {
  // The last entry lies just past the end of Unicode; char32_t can hold it, so the lookup has to
  // refuse it as well.
  const char32_t outside[] = {U'€', U'Ā', U'ø', U'Ж', U'中', kFffd, 0x1F600, 0x10FFFF, 0x110000};
  for (char32_t cp : outside) EXPECT_EQ(Cp437Byte(cp), std::nullopt) << Hex({cp});
}

TEST(Cp437ToUtf8Test, EncodesEachByteAsItsGlyph) {
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(Cp437ToUtf8("CESSNA"), "CESSNA");
  // The sv suffix keeps the text going past the embedded NUL, which comes out as a space. Byte
  // 0xFF becomes a no-break space, not an ordinary one.
  EXPECT_EQ(Cp437ToUtf8("A\x01\x82\xdb\x7f\xff"
                        "\0Z"sv),
            "A☺é█⌂\u00a0 Z");
  EXPECT_EQ(Cp437ToUtf8("\x9c\xc9\xcd\xbb"), "£╔═╗");
}

// --- File names ----------------------------------------------------------------------------

struct NameCase {
  // Serves as the last part of the test's name, so it must be unique and hold only ASCII letters
  // and digits.
  const char* what;
  // A view carries its own length, so a name may contain NUL or stop in the middle of a sequence.
  std::string_view raw;
  std::u32string_view drawn;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class SanitizedNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SanitizedNameTest, Draws) {
  EXPECT_EQ(Hex(SanitizedName(GetParam().raw)), Hex(std::u32string(GetParam().drawn)));
}

// Malformed input gives one replacement per byte, a decoded but refused character gives one in
// all: E2 82 before Z yields two, while C2 9B, a complete C1 control, yields one. Some literals
// are split because a hex escape swallows every hex digit after it: 9B followed by 31m would
// otherwise be read as 9B31.
const NameCase kNameCases[] = {
    {"Empty", ""sv, U""},
    {"PlainAscii", "CESSNA.AIR"sv, U"CESSNA.AIR"},
    {"Latin1InUtf8", "\xc3\xa9.AIR"sv, U"é.AIR"},
    {"ThreeByteKept",
     "\xe2\x82\xac"
     "5.air"sv,
     U"€5.air"},
    {"FourByteKept", "\xf0\x90\x8c\xb0"sv, U"\U00010330"},  // Gothic letter, one cell
    {"CyrillicAndGreek", "\xd0\x96\xce\xa9"sv, U"ЖΩ"},
    {"EscSequence", "\x1b]0;pwned\x07.air"sv, U"\uFFFD]0;pwned\uFFFD.air"},
    {"Nul", "a\0b"sv, U"a\uFFFDb"},
    {"Del", "a\x7f"sv, U"a\uFFFD"},
    {"CarriageReturnAndTab", "a\r\tb"sv, U"a\uFFFD\uFFFDb"},
    {"C1Csi",
     "\xc2\x9b"
     "31m"sv,
     U"\uFFFD31m"},
    {"RawC1Byte",
     "\x9b"
     "31m"sv,
     U"\uFFFD31m"},
    {"InvalidBytes", "\xff\xfe"sv, U"\uFFFD\uFFFD"},
    {"LoneContinuation", "a\x80z"sv, U"a\uFFFDz"},
    {"OverlongSlash", "\xc0\xaf"sv, U"\uFFFD\uFFFD"},
    {"OverlongThreeByte", "\xe0\x80\xaf"sv, U"\uFFFD\uFFFD\uFFFD"},
    {"OverlongFourByte", "\xf0\x8f\xbf\xbf"sv, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"Surrogate", "\xed\xa0\x80"sv, U"\uFFFD\uFFFD\uFFFD"},
    {"AboveUnicode", "\xf4\x90\x80\x80"sv, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"FiveByteLead", "\xf8\x88\x80\x80\x80"sv, U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"TruncatedAtEnd", "AB\xe2\x82"sv, U"AB\uFFFD\uFFFD"},
    {"TruncatedBeforeAscii", "\xe2\x82Z"sv, U"\uFFFD\uFFFDZ"},
    // The bytes after the end of the name must not be read as its continuation.
    {"TruncatedByTheView", std::string_view("\xe2\x82\xac", 2), U"\uFFFD\uFFFD"},
    {"TruncatedFourByte", "\xf0\x9f\x98"sv, U"\uFFFD\uFFFD\uFFFD"},
    {"RightToLeftOverride", "abc\xe2\x80\xaetxt.AIR"sv, U"abc\uFFFDtxt.AIR"},
    {"LeftToRightIsolate", "\xe2\x81\xa6x"sv, U"\uFFFDx"},
    {"ArabicLetterMark",
     "\xd8\x9c"
     "a"sv,
     U"\uFFFDa"},
    {"ZeroWidthJoiner",
     "a\xe2\x80\x8d"
     "b"sv,
     U"a\uFFFDb"},
    {"ZeroWidthSpace", "a\xe2\x80\x8b"sv, U"a\uFFFD"},
    {"ByteOrderMark",
     "\xef\xbb\xbf"
     "A.AIR"sv,
     U"\uFFFDA.AIR"},
    {"SoftHyphen",
     "a\xc2\xad"
     "b"sv,
     U"a\uFFFDb"},
    {"LineSeparator",
     "a\xe2\x80\xa8"
     "b"sv,
     U"a\uFFFDb"},
    {"CombiningAccent", "e\xcc\x81.air"sv, U"e\uFFFD.air"},
    {"HebrewPoint", "\xd7\xa9\xd6\xb8"sv, U"ש\uFFFD"},
    {"VariationSelector", "\xe2\x98\xba\xef\xb8\x8f"sv, U"☺\uFFFD"},
    {"CjkWide", "\xe4\xb8\xad.air"sv, U"\uFFFD.air"},
    {"HangulSyllable", "\xea\xb0\x80"sv, U"\uFFFD"},
    {"FullwidthLetter", "\xef\xbc\xa1"sv, U"\uFFFD"},
    {"IdeographicSpace", "\xe3\x80\x80"sv, U"\uFFFD"},
    {"Emoji", "\xf0\x9f\x98\x80.air"sv, U"\uFFFD.air"},
    {"RegionalIndicators", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa"sv, U"\uFFFD\uFFFD"},
    {"WideDingbat", "\xe2\x9c\x85"sv, U"\uFFFD"},
    {"TagCharacter", "a\xf3\xa0\x81\x81"sv, U"a\uFFFD"},
    {"PrivateUse", "\xee\x80\x80"sv, U"\uFFFD"},
    {"SupplementaryPrivateUse", "\xf3\xb0\x80\x80"sv, U"\uFFFD"},
    {"Noncharacter", "\xef\xbf\xbf"sv, U"\uFFFD"},
    {"ReplacementCharacterKept", "\xef\xbf\xbd"sv, U"\uFFFD"},
    {"NoBreakSpaceKept",
     "a\xc2\xa0"
     "b"sv,
     U"a\u00A0b"},
    {"BoxDrawingKept", "\xe2\x95\x94\xe2\x95\x90"sv, U"╔═"},
};

// The lambda yields names such as Names/SanitizedNameTest.Draws/EscSequence, where GoogleTest
// would otherwise number the cases.
INSTANTIATE_TEST_SUITE_P(Names, SanitizedNameTest, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& name_case) {
                           return std::string(name_case.param.what);
                         });

// Both ends belong to the range. The last value must stay below 0xFFFFFFFF, or the loops that
// count up to it would wrap and never end.
struct CodeRange {
  char32_t first, last;
};

TEST(SanitizedNameRangesTest, ReplacesWholeRanges) {
  // Unassigned positions inside a range count too, so the filter has to replace them like their
  // neighbours. U+303F is left out between two rows because it is kept, as the next test checks.
  const CodeRange replaced[] = {
      {0x0000, 0x001F},   {0x007F, 0x009F},   {0x0300, 0x036F},   {0x0483, 0x0489},
      {0x0591, 0x05BD},   {0x064B, 0x065F},   {0x1100, 0x115F},   {0x1160, 0x11FF},
      {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x2069},   {0x20D0, 0x20FF},   {0x2E80, 0x303E},
      {0x3040, 0xA4CF},   {0xAC00, 0xD7A3},   {0xE000, 0xF8FF},   {0xF900, 0xFAFF},
      {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFE30, 0xFE4F},   {0xFEFF, 0xFEFF},
      {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0xFFF9, 0xFFFB},   {0x1F1E6, 0x1F1FF},
      {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
      {0x20000, 0x3FFFD}, {0xE0000, 0xE007F}, {0xE0100, 0xE01EF}, {0xF0000, 0x10FFFF},
  };
  for (const CodeRange& r : replaced) {
    for (char32_t cp = r.first; cp <= r.last; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // not encodable
      const std::u32string drawn = SanitizedName(Utf8(cp));
      // Exactly one replacement is required; dropping the character or drawing two cells fails as
      // well.
      if (drawn != U"\uFFFD") {
        ADD_FAILURE() << Hex({cp}) << " drawn as " << Hex(drawn);
        // One report per range is enough: 0x20000 to 0x3FFFD alone could otherwise log 131070
        // failures.
        break;
      }
    }
  }
}

TEST(SanitizedNameRangesTest, KeepsSingleCellCharacters) {
  // The gap at U+00AD is the soft hyphen, which the named cases expect to be replaced.
  const CodeRange kept[] = {
      {0x0020, 0x007E}, {0x00A0, 0x00AC}, {0x00AE, 0x017F},   {0x0391, 0x03A1},
      {0x03A3, 0x03C9}, {0x0400, 0x0482}, {0x05D0, 0x05EA},   {0x2010, 0x2027},
      {0x20A0, 0x20C0}, {0x2190, 0x21FF}, {0x2500, 0x25A0},   {0x2800, 0x28FF},
      {0x303F, 0x303F}, {0xFFFD, 0xFFFD}, {0x1D400, 0x1D454}, {0x1FB00, 0x1FB92},
  };
  for (const CodeRange& r : kept) {
    for (char32_t cp = r.first; cp <= r.last; ++cp) {
      const std::u32string drawn = SanitizedName(Utf8(cp));
      if (drawn != std::u32string(1, cp)) {
        ADD_FAILURE() << Hex({cp}) << " drawn as " << Hex(drawn);
        break;
      }
    }
  }
}

// Random names: half raw bytes, half random code points in well-formed UTF-8. The engine's raw
// output is fixed by the standard, so the cases are the same on every library.
TEST(SanitizedNamePropertyTest, RandomNamesNeverCarryControlsAndKeepOneCellPerCharacter) {
  // Raw output is reduced with % and & because the standard distributions may give different
  // values on each library.
  std::mt19937 engine(20240611);
  for (int round = 0; round < 4000; ++round) {
    // Gives 0 to 23 units, so empty names occur too.
    const std::size_t length = engine() % 24;
    std::string raw;
    std::u32string code_points;
    const bool well_formed = round % 2 == 1;
    for (std::size_t i = 0; i < length; ++i) {
      if (!well_formed) {
        raw += static_cast<char>(engine() & 0xFF);
        continue;
      }
      // Bias towards the lower planes, where nearly everything a file name holds lives.
      const std::uint32_t limits[] = {0x80, 0x800, 0x10000, 0x110000};
      // Each limit is equally likely, so a quarter of the draws are pure ASCII and only the last
      // limit reaches beyond 0xFFFF.
      const std::uint32_t limit = limits[engine() % 4];
      auto cp = static_cast<char32_t>(engine() % limit);
      // Moves a surrogate to a valid value without another draw: 0xD9AB becomes 0xD1AB.
      if (cp >= 0xD800 && cp <= 0xDFFF) cp -= 0x800;
      code_points += cp;
      raw += Utf8(cp);
    }
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::u32string drawn = SanitizedName(raw);
    // A character takes at least one byte and a stray byte gives one replacement, so there can
    // never be more cells than bytes.
    EXPECT_LE(drawn.size(), raw.size());
    for (char32_t cp : drawn) {
      ASSERT_FALSE(IsControlOrFormat(cp)) << Hex({cp}) << " in " << Hex(drawn);
    }
    if (well_formed) {
      // Must come before the loop, which indexes both strings by the same position.
      ASSERT_EQ(drawn.size(), code_points.size()) << Hex(drawn);
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_TRUE(drawn[i] == code_points[i] || drawn[i] == kFffd)
            << Hex({code_points[i]}) << " drawn as " << Hex({drawn[i]});
      }
    }
  }
}

}  // namespace
}  // namespace veldanor::text
