#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/code_points.hpp"
#include "terminal/terminal_style.hpp"
#include "text/cell.hpp"
#include "text/cp437.hpp"

namespace veldanor::terminal {

// Readable failure messages for the values compared below.
void PrintTo(const CellStyle& style, std::ostream* out) {
  *out << "{pair " << style.pair << (style.bold ? " bold" : "") << (style.reverse ? " reverse" : "")
       << (style.underline ? " underline" : "") << "}";
}

namespace {

TEST(CursesColour, SwapsBlueAndRedAndCyanAndBrown) {
  // Palette order: black blue green cyan red magenta brown grey; curses: black red green
  // yellow blue magenta cyan white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int palette = 0; palette < 16; ++palette) {
    EXPECT_EQ(CursesColour(static_cast<std::uint8_t>(palette)), expected[palette])
        << "palette " << palette;
  }
}

TEST(PairNumber, OnePairPerCombinationWithTheConsolesColoursAsPairZero) {
  for (const int colours : {8, 16}) {
    std::set<int> seen;
    for (int back = 0; back < colours; ++back) {
      for (int fore = 0; fore < colours; ++fore) {
        const int pair = PairNumber(back, fore, colours);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, colours * colours) << "must fit the terminal's pairs";
        EXPECT_TRUE(seen.insert(pair).second)
            << "back " << back << " fore " << fore << " shares pair " << pair;
        EXPECT_EQ(pair == 0, back == 0 && fore == 7) << "back " << back << " fore " << fore;
      }
    }
  }
}

struct StyleCase {
  ColourDepth depth;
  forms::Colours colours;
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

INSTANTIATE_TEST_SUITE_P(
    Eight, StyleForTest,
    testing::Values(
        // pair = dark curses back * 8 + dark curses fore; bright foregrounds bold
        StyleCase{k8, {3, 0}, false, {6 * 8 + 0}}, StyleCase{k8, {4, 15}, false, {1 * 8 + 7, true}},
        StyleCase{k8, {12, 9}, false, {1 * 8 + 4, true}},  // bright back: the dark one
        StyleCase{k8, {7, 8}, false, {7 * 8 + 0, true}},   // dark grey: bold black
        StyleCase{k8, {0, 7}, false, {0}},
        // A bright back behind dark text: the two swapped, bold and reversed, so that the
        // back is the bright colour (FILES and RETURN: black on light blue).
        StyleCase{k8, {9, 0}, false, {0 * 8 + 4, true, true}},
        StyleCase{k8, {8, 7}, false, {7 * 8 + 0, true, true}},   // dark grey back: bold black
        StyleCase{k8, {14, 1}, false, {4 * 8 + 3, true, true}},  // blue on yellow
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

INSTANTIATE_TEST_SUITE_P(
    Utf8, DrawableGlyphTest,
    testing::Values(GlyphCase{U'A', true, U'A'}, GlyphCase{U'╔', true, U'╔'},
                    GlyphCase{U'é', true, U'é'}, GlyphCase{U'☺', true, U'☺'},
                    GlyphCase{0x00, true, 0xFFFD}, GlyphCase{0x1B, true, 0xFFFD},
                    GlyphCase{0x1F, true, 0xFFFD}, GlyphCase{0x7F, true, 0xFFFD},
                    GlyphCase{0x80, true, 0xFFFD}, GlyphCase{0x9B, true, 0xFFFD},
                    GlyphCase{0x9F, true, 0xFFFD}, GlyphCase{0xA0, true, 0xA0},
                    GlyphCase{0xD800, true, 0xFFFD}, GlyphCase{0x110000, true, 0xFFFD},
                    // Two columns wide, none, or none known: the row would shift.
                    GlyphCase{0x4E2D, true, 0xFFFD}, GlyphCase{0x0301, true, 0xFFFD},
                    GlyphCase{0x0378, true, 0xFFFD}));

// Curses places each character by the C library's width of it: whatever may stand in a cell
// must be one column wide there, or the rest of the row would be drawn out of place.
TEST(DrawableInCell, IsOneColumnWideForTheCLibrary) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  int wrong = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (!text::DrawableInCell(cp)) continue;
    const int width = ::wcwidth(static_cast<wchar_t>(cp));
    if (width != 1 && ++wrong <= 20) ADD_FAILURE() << Hex(cp) << " is " << width << " wide";
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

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

struct LineCase {
  std::string text;
  bool utf8;
  std::string expected;
};

TEST(PlainLine, LetsNoControlThrough) {
  const std::string fffd = "\xEF\xBF\xBD";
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

TEST(SizeNotice, NamesTheSizeNeededTheSizeNowAndTheWayOut) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SizeNotice(80, 11), (Lines{"Please make the terminal at least 40 x 12 (now 80 x 11)",
                                       "Ctrl+C ends the program"}));
  EXPECT_EQ(SizeNotice(300, 5), (Lines{"Please make the terminal at least 40 x 12 (now 300 x 5)",
                                       "Ctrl+C ends the program"}));
  // A narrow terminal gets the words on more rows rather than cut off at its edge.
  EXPECT_EQ(SizeNotice(39, 20), (Lines{"Please make the terminal at least 40 x", "12 (now 39 x 20)",
                                       "Ctrl+C ends the program"}));
  EXPECT_EQ(SizeNotice(30, 10), (Lines{"Please make the terminal at", "least 40 x 12 (now 30 x 10)",
                                       "Ctrl+C ends the program"}));
  EXPECT_EQ(SizeNotice(12, 10), (Lines{"Please make", "the terminal", "at least 40", "x 12 (now",
                                       "12 x 10)", "Ctrl+C ends", "the program"}));
}

TEST(SizeNotice, NoRowIsWiderThanTheTerminal) {
  for (const int cols : {1, 2, 5, 11, 23, 54, 55, 79}) {
    std::string words;
    for (const std::string& line : SizeNotice(cols, 3)) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(cols)) << '"' << line << '"';
      EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ')
          << '"' << line << "\" at " << cols;
      for (const char ch : line)
        if (ch != ' ') words += ch;
    }
    // Nothing is lost: the rows hold every character of the sentences but the blanks.
    EXPECT_EQ(words, "Pleasemaketheterminalatleast40x12(now" + std::to_string(cols) +
                         "x3)Ctrl+Cendstheprogram")
        << cols << " columns";
  }
}

// The focused control's frame is marked in the cell model; how the mark is drawn depends on the
// mode. Every cell here has the start screen's black on cyan.
struct FocusCase {
  const char* name;
  ColourDepth depth;
  bool unicode_lines;
  bool reversed;  // whether the focused frame is drawn reversed against the others
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

class FocusFrameStyle : public testing::TestWithParam<FocusCase> {};

TEST_P(FocusFrameStyle, ShowsWhereTheLinesAloneCannot) {
  const FocusCase& c = GetParam();
  const forms::Cell plain{U'─', {3, 0}};
  forms::Cell focused{U'═', {3, 0}};
  focused.focus_frame = true;
  const CellStyle unmarked = StyleFor(plain, c.depth, c.unicode_lines);
  const CellStyle marked = StyleFor(focused, c.depth, c.unicode_lines);
  // A cell without the mark looks as it always did.
  EXPECT_EQ(unmarked, StyleFor(plain.colours, plain.highlight, c.depth));
  EXPECT_EQ(marked.reverse, unmarked.reverse != c.reversed);
  EXPECT_EQ(marked.pair, unmarked.pair);
  EXPECT_EQ(marked.bold, unmarked.bold);
  EXPECT_EQ(marked.underline, unmarked.underline);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FocusFrameStyle,
    testing::Values(FocusCase{"SixteenColoursUnicode", k16, true, false},
                    FocusCase{"EightColoursUnicode", k8, true, false},
                    FocusCase{"NoColourUnicode", kMono, true, true},
                    FocusCase{"SixteenColoursLineDrawingSet", k16, false, true},
                    FocusCase{"EightColoursLineDrawingSet", k8, false, true},
                    FocusCase{"NoColourLineDrawingSet", kMono, false, true}),
    [](const testing::TestParamInfo<FocusCase>& test) { return test.param.name; });

// The VT100 letters of terminfo's line-drawing set, by the shape of the line: lqk / tnu / mvj
// for the corners, tees and crossing, q and x for the lines.
TEST(AlternateSetLetter, EveryLineOfTheCodePageTakesTheSingleLineOfItsShape) {
  const struct {
    std::u32string_view glyphs;
    char letter;
  } cases[] = {
      {U"─═", 'q'},   {U"│║", 'x'},   {U"┌╔╒╓", 'l'}, {U"┐╗╕╖", 'k'},
      {U"└╚╘╙", 'm'}, {U"┘╝╛╜", 'j'}, {U"├╠╞╟", 't'}, {U"┤╣╡╢", 'u'},
      {U"┬╦╤╥", 'w'}, {U"┴╩╧╨", 'v'}, {U"┼╬╪╫", 'n'},
  };
  for (const auto& c : cases) {
    for (const char32_t glyph : c.glyphs) {
      EXPECT_EQ(AlternateSetLetter(glyph), std::optional<char>(c.letter)) << Hex(glyph);
    }
  }
}

TEST(AlternateSetLetter, ArrowsBlocksAndSymbolsThatTheSetHas) {
  const std::pair<char32_t, char> cases[] = {
      {U'↑', '-'}, {U'↓', '.'}, {U'←', ','}, {U'→', '+'}, {U'█', '0'}, {U'▒', 'a'},
      {U'░', 'a'}, {U'▓', 'a'}, {U'♦', '`'}, {U'°', 'f'}, {U'±', 'g'}, {U'≤', 'y'},
      {U'≥', 'z'}, {U'π', '{'}, {U'£', '}'}, {U'·', '~'}, {U'∙', '~'},
  };
  for (const auto& [glyph, letter] : cases) {
    EXPECT_EQ(AlternateSetLetter(glyph), std::optional<char>(letter)) << Hex(glyph);
  }
  // Without an equivalent: the glyph keeps its ASCII stand-in.
  for (const char32_t glyph : {U'A', U' ', U'▲', U'►', U'▄', U'■', U'é', U'☺', U'\uFFFD'}) {
    EXPECT_EQ(AlternateSetLetter(glyph), std::nullopt) << Hex(glyph);
  }
}

// Where the ASCII stand-ins and the line-drawing set both have a glyph, they agree on its kind:
// a line goes across or down in both, a corner, tee or crossing is a '+' there.
TEST(AlternateSetLetter, AgreesWithTheAsciiStandInOfEveryCodePageGlyph) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = text::Cp437Glyph(static_cast<std::uint8_t>(byte));
    const std::optional<char> letter = AlternateSetLetter(glyph);
    if (!letter) continue;
    EXPECT_GE(glyph, 0x80u) << "byte " << byte << ": ASCII needs no line-drawing set";
    const char32_t ascii = DrawableGlyph(glyph, false);
    if (*letter == 'q') {
      EXPECT_EQ(ascii, U'-') << "byte " << byte;
    } else if (*letter == 'x') {
      EXPECT_EQ(ascii, U'|') << "byte " << byte;
    } else if (std::string_view("lkmjtuwvn").find(*letter) != std::string_view::npos) {
      EXPECT_EQ(ascii, U'+') << "byte " << byte;
    }
  }
}

struct RefusalCase {
  const char* name;
  const char* term;
  bool described;
  int status;
  bool addresses_cursor;
  std::optional<std::string> refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class TerminalTypeRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(TerminalTypeRefusalTest, SaysWhyTheFormsCannotBeShown) {
  const RefusalCase& c = GetParam();
  EXPECT_EQ(TerminalTypeRefusal(c.term, c.described, c.status, c.addresses_cursor), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TerminalTypeRefusalTest,
    testing::Values(
        RefusalCase{"Usable", "xterm-256color", true, 1, true, std::nullopt},
        RefusalCase{"NoCursorAddressing", "dumb", true, 1, false,
                    "the terminal type 'dumb' cannot show a full-screen program"},
        RefusalCase{"Hardcopy", "tty33", false, 1, false,
                    "the terminal type 'tty33' cannot show a full-screen program"},
        RefusalCase{"Unknown", "foo", false, 0, false, "unknown terminal type 'foo'"},
        RefusalCase{"NoTerminfoDatabase", "xterm", false, -1, false,
                    "unknown terminal type 'xterm'"},
        RefusalCase{"Unset", nullptr, false, -1, false, "the terminal type is not set (TERM)"},
        RefusalCase{"Empty", "", false, -1, false, "the terminal type is not set (TERM)"},
        // The name is written to the terminal: none of its controls may reach it.
        RefusalCase{"ControlsInTheName", "\033]0;x\007\2332J", false, 0, false,
                    "unknown terminal type '?]0;x??2J'"}),
    [](const testing::TestParamInfo<RefusalCase>& test) { return test.param.name; });

}  // namespace
}  // namespace veldanor::terminal
