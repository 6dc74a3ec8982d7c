/*
 * Tests the conversions between the forms and a terminal, in both directions. Going out, palette
 * colours become curses pairs and attributes, code points become glyphs the terminal can show, and
 * text becomes lines free of control characters. Coming in, characters become key events and mouse
 * reports become positions and buttons. Nearly all of it is driven by tables of cases, and no
 * terminal is opened: each function is called directly with its input and the result compared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "forms/terminal_style.hpp"

namespace veldanor::forms {

// Readable failure messages for the values compared below.
void PrintTo(const CellStyle& style, std::ostream* out) {
  *out << "{pair " << style.pair << (style.bold ? " bold" : "") << (style.reverse ? " reverse" : "")
       << (style.underline ? " underline" : "") << "}";
}
// GoogleTest finds PrintTo by argument-dependent lookup, which does not search an unnamed
// namespace, so both overloads stand before the one below opens. Row and column are printed as
// held, counted from 0, and so are one less than in the report.
void PrintTo(const SgrMouse& mouse, std::ostream* out) {
  *out << "{button " << mouse.button << " row " << mouse.row << " col " << mouse.col
       << (mouse.release ? " release" : " press") << "}";
}

namespace {

// Code points are compared as this text, so that a failure names an invisible or invalid
// character. %04X pads to four digits but does not cut: 0x1B gives "U+001B" and 0x110000 gives
// "U+110000".
std::string Hex(char32_t cp) {
  char word[16];
  std::snprintf(word, sizeof word, "U+%04X", static_cast<unsigned>(cp));
  return word;
}

// The two orders differ by an exchange of bits 0 and 2, with the bright bit, 8, left alone: blue 1
// (001) becomes 4 (100), cyan 3 (011) becomes 6 (110), and bright blue 9 becomes 12. The mapping
// is its own inverse.
TEST(CursesColour, SwapsBlueAndRedAndCyanAndBrown) {
  // Palette order: black blue green cyan red magenta brown grey; curses: black red green
  // yellow blue magenta cyan white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int palette = 0; palette < 16; ++palette) {
    EXPECT_EQ(CursesColour(static_cast<std::uint8_t>(palette)), expected[palette])
        << "palette " << palette;
  }
}

// Back and fore are in curses order here. The range check and the uniqueness check together prove
// that the numbers 0 to colours * colours - 1 are each used exactly once: 64 pairs for 8 colours,
// 256 for 16.
TEST(PairNumber, OnePairPerCombinationWithTheConsolesColoursAsPairZero) {
  for (const int colours : {8, 16}) {
    // A new set for each colour count, because the numbering starts again from 0.
    std::set<int> seen;
    for (int back = 0; back < colours; ++back) {
      for (int fore = 0; fore < colours; ++fore) {
        const int pair = PairNumber(back, fore, colours);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, colours * colours) << "must fit the terminal's pairs";
        EXPECT_TRUE(seen.insert(pair).second)
            << "back " << back << " fore " << fore << " shares pair " << pair;
        // Curses keeps pair 0 for the terminal's default colours, so it must mean grey on black
        // (0, 7) and no other combination may land on it.
        EXPECT_EQ(pair == 0, back == 0 && fore == 7) << "back " << back << " fore " << fore;
      }
    }
  }
}

// Colours are given as back, then fore, in palette order, while the pair in the expected style is
// in curses order. The expected style lists pair, bold, reverse and underline; members left out
// keep their defaults.
struct StyleCase {
  ColourDepth depth;
  Colours colours;
  bool highlight;
  CellStyle expected;
};

class StyleForTest : public testing::TestWithParam<StyleCase> {};

TEST_P(StyleForTest, DrawsTheCell) {
  const StyleCase& c = GetParam();
  EXPECT_EQ(StyleFor(c.colours, c.highlight, c.depth), c.expected)
      << "back " << int{c.colours.back} << " fore " << int{c.colours.fore}
      << (c.highlight ? " highlighted" : "");
}

constexpr auto k16 = ColourDepth::Sixteen;
constexpr auto k8 = ColourDepth::Eight;
constexpr auto kMono = ColourDepth::Monochrome;

// With sixteen colours the pair alone carries brightness, so no case expects bold. Back 12 on fore
// 9 turns into curses 9 and 12, pair 9 * 16 + 12 = 156. Grey on black would come to 7 by that
// formula but must be 0, so black on black, which would come to 0, gets 7 in exchange. The
// highlighted case adds no underline.
INSTANTIATE_TEST_SUITE_P(Sixteen, StyleForTest,
                         testing::Values(
                             // pair = curses back * 16 + curses fore
                             StyleCase{k16, {3, 0}, false, {6 * 16 + 0}},    // black on cyan
                             StyleCase{k16, {4, 15}, false, {1 * 16 + 15}},  // white on red
                             StyleCase{k16, {1, 14}, false, {4 * 16 + 11}},  // yellow on blue
                             StyleCase{k16, {12, 9}, false, {9 * 16 + 12}},  // both bright
                             StyleCase{k16, {0, 7}, false, {0}},     // the console's own colours
                             StyleCase{k16, {0, 0}, false, {7}},     // takes pair 0's number
                             StyleCase{k16, {0, 15}, true, {15}}));  // colours already show focus

// Both colours lose their bright bit before the pair is formed, and only the foreground's comes
// back, as bold. White on red, {4, 15}, gives 1 * 8 + 7 = 15 with bold; {0, 15} darkens to grey on
// black and so shares pair 0, told apart by bold alone. A bright background has no attribute to
// stand for it and is simply drawn dark.
INSTANTIATE_TEST_SUITE_P(
    Eight, StyleForTest,
    testing::Values(
        // pair = dark curses back * 8 + dark curses fore; bright foregrounds bold
        StyleCase{k8, {3, 0}, false, {6 * 8 + 0}}, StyleCase{k8, {4, 15}, false, {1 * 8 + 7, true}},
        StyleCase{k8, {12, 9}, false, {1 * 8 + 4, true}},  // bright back: the dark one
        StyleCase{k8, {7, 8}, false, {7 * 8 + 0, true}},   // dark grey: bold black
        StyleCase{k8, {0, 7}, false, {0}},
        StyleCase{k8, {8, 7}, false, {0}},  // dark grey back: black
        StyleCase{k8, {0, 0}, false, {7}}, StyleCase{k8, {0, 15}, true, {0, true}}));

// Light grounds (the forms) reversed, the dark screen behind them plain; red and bright
// foregrounds bold. The toolkit swaps the colours for focus and selection, which turns reverse
// around; the highlight itself underlines.
INSTANTIATE_TEST_SUITE_P(Monochrome, StyleForTest,
                         testing::Values(StyleCase{kMono, {3, 0}, false, {0, false, true}},
                                         StyleCase{kMono, {7, 0}, false, {0, false, true}},
                                         StyleCase{kMono, {3, 1}, false, {0, false, true}},
                                         StyleCase{kMono, {3, 4}, false, {0, true, true}},
                                         StyleCase{kMono, {7, 12}, false, {0, true, true}},
                                         StyleCase{kMono, {4, 15}, false, {0, true, false}},
                                         StyleCase{kMono, {1, 14}, false, {0, true, false}},
                                         StyleCase{kMono, {0, 7}, false, {0, false, false}},
                                         StyleCase{kMono, {0, 8}, false, {0, false, false}},
                                         StyleCase{kMono, {7, 8}, false, {0, false, true}},
                                         StyleCase{kMono, {5, 5}, false, {0, false, false}},
                                         StyleCase{kMono, {0, 3}, true, {0, false, false, true}},
                                         StyleCase{kMono, {0, 15}, true, {0, true, false, true}},
                                         StyleCase{kMono, {3, 0}, true, {0, false, true, true}}));

// The flag tells what the terminal can show: with utf8 false, the expected glyph must lie within
// ASCII.
struct GlyphCase {
  char32_t glyph;
  bool utf8;
  char32_t expected;
};

class DrawableGlyphTest : public testing::TestWithParam<GlyphCase> {};

TEST_P(DrawableGlyphTest, ReachesTheTerminal) {
  const GlyphCase& c = GetParam();
  EXPECT_EQ(Hex(DrawableGlyph(c.glyph, c.utf8)), Hex(c.expected))
      << Hex(c.glyph) << (c.utf8 ? " in UTF-8" : " in ASCII");
}

// The cases sit on the edges of the refused ranges: 0x00 to 0x1F, then 0x7F to 0x9F, with 0xA0 the
// first one kept after them. A surrogate and a value beyond U+10FFFF are no characters at all and
// become U+FFFD too.
INSTANTIATE_TEST_SUITE_P(
    Utf8, DrawableGlyphTest,
    testing::Values(GlyphCase{U'A', true, U'A'}, GlyphCase{U'╔', true, U'╔'},
                    GlyphCase{U'é', true, U'é'}, GlyphCase{U'☺', true, U'☺'},
                    GlyphCase{0x00, true, 0xFFFD}, GlyphCase{0x1B, true, 0xFFFD},
                    GlyphCase{0x1F, true, 0xFFFD}, GlyphCase{0x7F, true, 0xFFFD},
                    GlyphCase{0x80, true, 0xFFFD}, GlyphCase{0x9B, true, 0xFFFD},
                    GlyphCase{0x9F, true, 0xFFFD}, GlyphCase{0xA0, true, 0xA0},
                    GlyphCase{0xD800, true, 0xFFFD}, GlyphCase{0x110000, true, 0xFFFD}));

// Line drawing falls back by shape, single and double lines alike: corners and crossings to '+',
// horizontals to '-', verticals to '|'. A no-break space becomes a plain blank. Whatever has no
// likeness becomes '?', controls and U+FFFD included, since the replacement character is itself
// outside ASCII.
INSTANTIATE_TEST_SUITE_P(Ascii, DrawableGlyphTest,
                         testing::Values(GlyphCase{U'A', false, U'A'}, GlyphCase{U'~', false, U'~'},
                                         GlyphCase{0x1B, false, U'?'}, GlyphCase{0x9B, false, U'?'},
                                         GlyphCase{U'╔', false, U'+'}, GlyphCase{U'┐', false, U'+'},
                                         GlyphCase{U'╬', false, U'+'}, GlyphCase{U'═', false, U'-'},
                                         GlyphCase{U'─', false, U'-'}, GlyphCase{U'║', false, U'|'},
                                         GlyphCase{U'│', false, U'|'}, GlyphCase{U'↑', false, U'^'},
                                         GlyphCase{U'↓', false, U'v'}, GlyphCase{U'►', false, U'>'},
                                         GlyphCase{U'◄', false, U'<'}, GlyphCase{U'░', false, U'#'},
                                         GlyphCase{U'█', false, U'#'}, GlyphCase{0xA0, false, U' '},
                                         GlyphCase{U'é', false, U'?'}, GlyphCase{U'☺', false, U'?'},
                                         GlyphCase{0xFFFD, false, U'?'}));

struct CharacterCase {
  char32_t ch;
  std::optional<Key> key;  // nullopt: no key at all
};

// Terminals differ in what Enter and Backspace send, so CR and LF both mean Enter, and 0x08 and
// 0x7F both mean Backspace. 0x19 and 0x1A are Ctrl+Y and Ctrl+Z. The other controls, the C1 range
// and values that are no characters give no event, rather than a Character event with an
// undrawable code point.
TEST(CharacterKey, ControlsAreKeysOrNothing) {
  const CharacterCase cases[] = {
      {U'\r', Key::Enter},    {U'\n', Key::Enter},      {U'\t', Key::Tab},    {0x1B, Key::Escape},
      {0x08, Key::Backspace}, {0x7F, Key::Backspace},   {0x00, std::nullopt}, {0x01, std::nullopt},
      {0x03, std::nullopt},   {0x1F, std::nullopt},     {0x80, std::nullopt}, {0x9B, std::nullopt},
      {0xD800, std::nullopt}, {0x110000, std::nullopt}, {0x19, Key::Redo},    {0x1A, Key::Undo},
  };
  for (const CharacterCase& c : cases) {
    const auto event = CharacterKey(c.ch);
    // ASSERT leaves the test when only one side has a value, so *c.key below is read only when it
    // holds a key.
    ASSERT_EQ(event.has_value(), c.key.has_value()) << Hex(c.ch);
    if (event) {
      EXPECT_EQ(event->key, *c.key) << Hex(c.ch);
    }
  }
}

// '~' and U+00A0 are the neighbours of the refused range 0x7F to 0x9F, so a limit moved by one on
// either side shows up here.
TEST(CharacterKey, PrintableCharactersArriveWithTheirCodePoint) {
  for (const char32_t ch : {U' ', U'a', U'~', U'\u00A0', U'é', U'ß', U'€', U'☺'}) {
    const auto event = CharacterKey(ch);
    ASSERT_TRUE(event.has_value()) << Hex(ch);
    EXPECT_EQ(event->key, Key::Character) << Hex(ch);
    EXPECT_EQ(Hex(event->ch), Hex(ch));
  }
}

// left_press is compared only when the report parses; in the rows that expect nullopt its value
// plays no part.
struct MouseCase {
  const char* report;
  std::optional<SgrMouse> expected;
  bool left_press;
};

// A report reads button, column, row, counted from 1, then 'M' for a press or 'm' for a release.
// SgrMouse holds the row first and counts from 0, so "0;5;3M" becomes row 2, column 4. Shift (4)
// and control (16) are added to the button number and still leave a left press; motion (32) and
// the wheel (64) do not. A report must match in full: an empty field, a fourth one, a trailing
// character or a number too large yields nothing.
TEST(ParseSgrMouse, ReadsTheReportAfterItsPrefix) {
  const MouseCase cases[] = {
      {"0;5;3M", SgrMouse{0, 2, 4, false}, true},
      {"0;1;1M", SgrMouse{0, 0, 0, false}, true},
      {"0;80;25m", SgrMouse{0, 24, 79, true}, false},      // release
      {"0;300;200M", SgrMouse{0, 199, 299, false}, true},  // beyond the old encoding's 223
      {"4;2;2M", SgrMouse{4, 1, 1, false}, true},          // with shift
      {"16;2;2M", SgrMouse{16, 1, 1, false}, true},        // with control
      {"1;2;2M", SgrMouse{1, 1, 1, false}, false},         // middle button
      {"2;2;2M", SgrMouse{2, 1, 1, false}, false},         // right button
      {"32;2;2M", SgrMouse{32, 1, 1, false}, false},       // motion with the left held
      {"64;2;2M", SgrMouse{64, 1, 1, false}, false},       // wheel
      {"", std::nullopt, false},
      {"0;5;3", std::nullopt, false},  // the final letter never came
      {"0;5M", std::nullopt, false},
      {"0;;3M", std::nullopt, false},
      {";5;3M", std::nullopt, false},
      {"0;5;3;4M", std::nullopt, false},
      {"0;0;3M", std::nullopt, false},  // positions count from 1
      {"0;5;0M", std::nullopt, false},
      {"0;5;3Mx", std::nullopt, false},
      {"a;5;3M", std::nullopt, false},
      {"0;5;3X", std::nullopt, false},
      {"0;99999999999;3M", std::nullopt, false},
  };
  for (const MouseCase& c : cases) {
    const auto mouse = ParseSgrMouse(c.report);
    EXPECT_EQ(mouse, c.expected) << '"' << c.report << '"';
    if (mouse) {
      EXPECT_EQ(mouse->left_press(), c.left_press) << '"' << c.report << '"';
    }
  }
}

// The flag concerns the output only. The text is decoded as UTF-8 either way, so "é", two bytes,
// becomes a single '?' in ASCII.
struct LineCase {
  std::string text;
  bool utf8;
  std::string expected;
};

TEST(PlainLine, LetsNoControlThrough) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Malformed input costs one replacement per byte: two for a sequence cut short, three for an
  // encoded surrogate. A well-formed control costs one for the whole character, as with C2 9B.
  // Tabs and line ends are replaced too, so the result stays on one line. The literal before "2J"
  // is split because a hex escape would otherwise take in the 2 as another digit.
  const LineCase cases[] = {
      {"SIM1.AIR -> SIM1.OLD: copied", true, "SIM1.AIR -> SIM1.OLD: copied"},
      {"a\x1B[2Jb", true, "a" + fffd + "[2Jb"},
      {"a\x1B[2Jb", false, "a?[2Jb"},
      {"tab\there\r\n", true, "tab" + fffd + "here" + fffd + fffd},
      {"del\x7F", false, "del?"},
      {"\xC2\x9B"
       "2J",
       true, fffd + "2J"},  // C1 CSI, in UTF-8
      {"caf\xC3\xA9", true, "caf\xC3\xA9"},
      {"caf\xC3\xA9", false, "caf?"},
      {"\xE2\x95\x94", true, "\xE2\x95\x94"},
      {"\xFF", true, fffd},
      {"\xC0\xAF", true, fffd + fffd},                        // overlong
      {"\xE2\x95", true, fffd + fffd},                        // cut short
      {"\xED\xA0\x80", true, fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", true, fffd + fffd + fffd + fffd},  // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
      {"", true, ""},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(PlainLine(c.text, c.utf8), c.expected)
        << '"' << c.text << '"' << (c.utf8 ? " in UTF-8" : " in ASCII");
  }
}

// Columns come first, then rows. The second case is wide enough and only one row short.
TEST(SizeNotice, NamesTheSizeNeededAndTheSizeNow) {
  EXPECT_EQ(SizeNotice(70, 20), "Please make the terminal at least 80 x 25 (now 70 x 20)");
  EXPECT_EQ(SizeNotice(80, 24), "Please make the terminal at least 80 x 25 (now 80 x 24)");
}

}  // namespace
}  // namespace veldanor::forms
