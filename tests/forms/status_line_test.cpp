/*
 * Checks StatusRow, which lays a StatusLine (name, message, insert mode) out as a row of code
 * points, one per cell, first at the full screen width and then at narrower and wider ones. Drawn
 * turns that row into UTF-8, and Row builds the expected text in the same form, so the two compare
 * as plain strings.
 */
#include "forms/status_line.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8.hpp"

namespace veldanor::forms {
namespace {

std::string Drawn(const std::u32string& cells) {
  std::string out;
  for (const char32_t cell : cells) text::AppendUtf8(out, cell);
  return out;
}

// The row's 80 cells: a blank, the text and blanks up to column 75, the mode, a blank.
std::string Row(const std::string& text, const std::string& mode) {
  // Width is counted in decoded characters, since U+FFFD takes three bytes but one cell. The text
  // has room for 74: 1 + 74 + at least one blank makes 76, and the mode and last blank make 80. A
  // longer text is not cut here, so cases pass it already shortened.
  std::string row = " " + text;
  while (text::DecodeUtf8Text(row).size() < 76) row += ' ';
  return row + mode + " ";
}

TEST(StatusRow, ShowsTheNameOrTheMessageThenTheMode) {
  struct Case {
    const char* what;
    StatusLine line;
    std::string expected;
  };
  // 93 characters, 19 too many: "..." and the last 71 fill the 74 cells.
  const std::string long_path =
      "/home/pilot/fltsim5/aircraft/" + std::string(40, 'x') + "/MY_CESSNA_VARIANT_A.AIR";
  const Case cases[] = {
      {"name in insert mode", {"SIM1.AIR", "", true}, Row("SIM1.AIR", "INS")},
      {"overtype", {"SIM1.AIR", "", false}, Row("SIM1.AIR", "OVR")},
      {"no name", {"", "", true}, Row("", "INS")},
      {"message over the name",
       {"SIM1.AIR", "nothing to undo", true},
       Row("nothing to undo", "INS")},
      {"long path keeps its end",
       {long_path, "", true},
       Row("..." + long_path.substr(long_path.size() - 71), "INS")},
      {"path exactly as wide as the room",
       {std::string(74, 'p'), "", true},
       Row(std::string(74, 'p'), "INS")},
      {"long message keeps its start, where the verb and the field are",
       {"SIM1.AIR", "undone: Description FS5.0a Cessna " + std::string(60, 'v'), true},
       Row("undone: Description FS5.0a Cessna " + std::string(37, 'v') + "...", "INS")},
      {"controls and bad bytes are not drawn",
       {"a\033[2Jb\xFF\x9B!\r\n", "", true},
       Row("a\uFFFD[2Jb\uFFFD\uFFFD!\uFFFD\uFFFD", "INS")},
  };
  for (const Case& c : cases) {
    const std::u32string row = StatusRow(c.line);
    // Cells are counted before encoding, as the UTF-8 string may be longer than the row.
    EXPECT_EQ(row.size(), static_cast<std::size_t>(kScreenCols)) << c.what;
    EXPECT_EQ(Drawn(row), c.expected) << c.what;
  }
}

// The smallest terminal's row: the message is cut at its end, never its start.
TEST(StatusRow, AMessageOnANarrowRowIsCutAtItsEnd) {
  // 36 characters. Six cells go to the blanks and the mode, so width 42 holds it whole, while
  // width 40 leaves 34: 31 characters and "...".
  const StatusLine line{"", "undone: Number of Engines 3 -> 16705", true};
  EXPECT_EQ(Drawn(StatusRow(line, 40)), " undone: Number of Engines 3 -> ... INS ");
  EXPECT_EQ(Drawn(StatusRow(line, 42)), " undone: Number of Engines 3 -> 16705 INS ");
}

TEST(StatusRow, FillsExactlyTheWidthGiven) {
  const StatusLine line{std::string(200, 'n'), "", false};
  for (const int width : {0, 1, 5, 6, 7, 10, 80, 132}) {
    const std::u32string row = StatusRow(line, width);
    EXPECT_EQ(row.size(), static_cast<std::size_t>(width));
    if (width >= 10) {
      EXPECT_EQ(Drawn(row.substr(1, 3)), "...") << width;
    }
    // The guards also keep substr within the row: at width 1, size() - 4 would wrap around and
    // substr would throw.
    if (width >= 5) {
      EXPECT_EQ(Drawn(row.substr(row.size() - 4)), "OVR ") << width;
    }
  }
}

}  // namespace
}  // namespace veldanor::forms
