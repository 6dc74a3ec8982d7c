// The harness's reading of tmux's styled capture, on captures written out by hand.

#include "e2e/tmux_support.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace veldanor::e2e {
namespace {

// Feeds short hand-written captures to ParseStyledCapture and compares one cell of each result
// with the cell expected there. Each case carries its input, the position to look at and the full
// expected cell, built by Cell and, for the line-drawing set, LineDrawing. The cases share no
// state, so each one must switch on within its own capture whatever attributes it relies on.
struct CaptureCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::string capture;
  // Counted in cells, not bytes: in "╔═x" the x is column 2, although it is byte 6.
  int row, col;
  StyledCell expected;
};
// Failure messages and test lists name the case, not its bytes.
inline void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class StyledCapture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(StyledCapture, ReadsTheCell) {
  const CaptureCase& c = GetParam();
  const StyledRows rows = ParseStyledCapture(c.capture);
  // These two checks end the test before a missing row or column could be indexed.
  ASSERT_GT(rows.size(), static_cast<std::size_t>(c.row));
  ASSERT_GT(rows[c.row].size(), static_cast<std::size_t>(c.col));
  // Equality covers every field, so a stray attribute fails too.
  EXPECT_EQ(rows[c.row][c.col], c.expected) << c.capture;
}

StyledCell Cell(std::string glyph, int fore, int back, bool bold = false, bool reverse = false,
                bool underline = false) {
  // Positional: the order must follow StyledCell's fields; line_drawing keeps its default, false.
  return StyledCell{std::move(glyph), fore, back, bold, reverse, underline};
}

StyledCell LineDrawing(StyledCell cell) {
  cell.line_drawing = true;
  return cell;
}

// Bright codes map to 8-15: 97 gives 97 - 90 + 8 = 15, and 101 gives 101 - 100 + 8 = 9. A true
// colour is expected as 256, just past the palette.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyledCapture,
    ::testing::Values(
        CaptureCase{"Plain", "ab\n", 0, 1, Cell("b", -1, -1)},
        CaptureCase{"BasicColours", "\033[30m\033[46mx", 0, 0, Cell("x", 0, 6)},
        CaptureCase{"BrightColours", "\033[97;101mx", 0, 0, Cell("x", 15, 9)},
        CaptureCase{"PaletteColours", "\033[38;5;200;48;5;17mx", 0, 0, Cell("x", 200, 17)},
        CaptureCase{"TrueColourIsNoPaletteColour", "\033[38;2;1;2;3mx", 0, 0, Cell("x", 256, -1)},
        CaptureCase{"AttributesOnAndOff", "\033[1;4;7ma\033[22;24mb", 0, 1,
                    Cell("b", -1, -1, false, true, false)},
        CaptureCase{"ResetClearsAll", "\033[1;31;44ma\033[0mb", 0, 1, Cell("b", -1, -1)},
        CaptureCase{"EmptyResets", "\033[7ma\033[mb", 0, 1, Cell("b", -1, -1)},
        CaptureCase{"UnderlineStyle", "\033[4:3mx", 0, 0, Cell("x", -1, -1, false, false, true)},
        CaptureCase{"CarriedToNextLine", "\033[41ma\nb", 1, 0, Cell("b", -1, 1)},
        CaptureCase{"DefaultColours", "\033[31;41ma\033[39;49mb", 0, 1, Cell("b", -1, -1)},
        CaptureCase{"Utf8GlyphIsOneCell", "╔═x", 0, 2, Cell("x", -1, -1)},
        CaptureCase{"HyperlinkSkipped", "\033]8;;http://x\033\\y", 0, 0, Cell("y", -1, -1)},
        CaptureCase{"LineDrawingIsNoCell", "\016lq\017x", 0, 1, LineDrawing(Cell("q", -1, -1))},
        CaptureCase{"LineDrawingEndsWithShiftIn", "\016lq\017x", 0, 2, Cell("x", -1, -1)},
        // tmux switches the set once and carries it over attribute resets and rows.
        CaptureCase{"LineDrawingOutlastsAReset", "\033[7m\016l\033[0mq", 0, 1,
                    LineDrawing(Cell("q", -1, -1))},
        CaptureCase{"LineDrawingCarriedToNextLine", "\016l\nx", 1, 0,
                    LineDrawing(Cell("x", -1, -1))}),
    [](const ::testing::TestParamInfo<CaptureCase>& test) { return test.param.name; });

}  // namespace
}  // namespace veldanor::e2e
