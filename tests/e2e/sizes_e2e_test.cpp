// The program on the terminals people have, in a real terminal: 80 x 24 (a window's default,
// tmux with its status line), larger windows with the screen centred and a status line below
// it, resizes while a screen is open, and the mouse wheel.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/tmux_support.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

namespace fs = std::filesystem;
using testing::PutWord;
using testing::WordAt;

// Where a cell of the 80 x 25 grid stands on the terminal.
struct Placement {
  int first_row;      // the grid row at the top
  int top, left;      // the terminal cell it stands at
  int first_col = 0;  // the grid column at the left
  int row(int grid_row) const { return grid_row - first_row + top; }
  int col(int grid_col) const { return grid_col - first_col + left; }
};
constexpr Placement kFull{0, 0, 0};      // 80 x 25
constexpr Placement kShort{1, 0, 0};     // 80 x 24, a form below row 0 in front
constexpr Placement kShortTop{0, 0, 0};  // 80 x 24, the name screen in front
constexpr Placement kCentred{0, 7, 20};  // 120 x 40
constexpr int kCentredStatusRow = 32;

// Grid places: the start screen, the menu and the engines screen have their top-left corner
// at row 4, column 8; the engines screen's Label9 shows the current value at row 9, column 43;
// its RETURN is at row 7, column 59; the menu's EXIT at row 18, column 61.
ScreenPredicate EnginesShow(const Placement& at, std::u32string value) {
  return [=](const ScreenRows& rows) {
    return Shows(at.row(4), at.col(8), U"╔═══ Choose a Box")(rows) &&
           Shows(at.row(9), at.col(43), value)(rows);
  };
}

// From the start screen: the file opened and the engines screen, its first choice, shown.
::testing::AssertionResult OpenTheEnginesScreen(TmuxSession& session, const Placement& at) {
  if (auto opened = OpenTheFile(session); !opened) return opened;
  session.send_keys({"Space"});
  return session.wait_for(EnginesShow(at, U" 2    "), "the engines screen");
}

std::u32string Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// The file differs from what it held only in the engine count.
void ExpectEngineCount(const AircraftDir& dir, int count) {
  std::string expected = dir.original();
  PutWord(expected, kEnginesFileEngineCount, static_cast<std::int16_t>(count));
  EXPECT_TRUE(SameBytes(expected, dir.now()));
}

// EXIT, with the menu in front, ends the program as it should.
void ExitFromTheMenu(TmuxSession& session, const Placement& at) {
  session.click(at.row(18), at.col(61));
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
}

TEST(Sizes, At80x24AFileOpensAndATypedValueIsWritten) {
  AircraftDir dir(EnginesFile());
  SessionOptions options = StartIn(dir);
  options.rows = 24;
  TmuxSession session(options);
  // The start screen lies below the grid's first row: that row is the one left out.
  ASSERT_TRUE(session.wait_for(Shows(kShort.row(4), 8, U"╔═══"), "the start screen one row up"));
  ASSERT_TRUE(OpenTheEnginesScreen(session, kShort));
  session.send_text("3");
  ASSERT_TRUE(session.wait_for(EnginesShow(kShort, U" 3    "), "Label9 showing 3"));

  // The mouse lands where the buttons are drawn.
  session.click(kShort.row(7), 59);  // RETURN
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Anywhere(rows, kMenuCaption) && !Anywhere(rows, "Number of Engines");
      },
      "the menu in front"));

  // The name screen is as high as the grid: it loses its bottom frame line only.
  session.click(kShort.row(18), 30);  // Text
  ASSERT_TRUE(session.wait_for(Shows(0, 0, U"╔"), "the name screen's top frame line on row 0"));
  const ScreenRows rows = session.screen();
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_TRUE(Anywhere(rows, "Choose a white box, PRESS INSERT")) << session.dump();
  EXPECT_EQ(Columns(rows[23]).substr(0, 1), U"║") << session.dump();
  // The view moved up a row: nothing of the menu is left on the name screen.
  EXPECT_FALSE(Anywhere(rows, kMenuCaption)) << session.dump();
  EXPECT_FALSE(Anywhere(rows, "Engines and Speed")) << session.dump();
  EXPECT_FALSE(Anywhere(rows, "▼")) << "no mark where only the frame line is cut\n"
                                    << session.dump();
  session.click(kShortTop.row(22), 37);  // RETURN
  ASSERT_TRUE(session.wait_for(Shows(kShort.row(4), 8, U"╔"), "the menu again"));
  ExitFromTheMenu(session, kShort);
  ExpectEngineCount(dir, 3);
}

// The file differs from what it held only in the engine count and the overspeed warning.
void ExpectEnginesValues(const AircraftDir& dir, int count, int overspeed) {
  std::string expected = dir.original();
  PutWord(expected, kEnginesFileEngineCount, static_cast<std::int16_t>(count));
  PutWord(expected, kEnginesFileOverspeed, static_cast<std::int16_t>(overspeed));
  EXPECT_TRUE(SameBytes(expected, dir.now()));
}

// Terminals smaller than the grid, as tmux in a default window and split panes leave them: the
// part of the grid that holds the form in front shows, typing writes the file, and a click lands
// on the control drawn under it. Where the form is larger than the terminal, the view follows the
// focus.
struct SmallCase {
  const char* name;
  int cols, rows;
  Placement menu;       // with the menu in front, its first check box focused
  Placement engines;    // the engines screen, its first box focused
  Placement overspeed;  // the engines screen, its second box focused
};

void PrintTo(const SmallCase& c, std::ostream* out) { *out << c.name; }

class SmallTerminals : public ::testing::TestWithParam<SmallCase> {};

TEST_P(SmallTerminals, OpenTypeAndClickWhereTheScreenIsDrawn) {
  const SmallCase& c = GetParam();
  AircraftDir dir(EnginesFile());
  SessionOptions options = StartIn(dir);
  options.cols = c.cols;
  options.rows = c.rows;
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("TEST.AIR"));
  session.send_keys({"Down", "Enter"});
  // The menu's first check box, at grid row 6, column 10.
  ASSERT_TRUE(
      session.wait_for(Shows(c.menu.row(6), c.menu.col(10), U"[ ] Engines and Speed"), "the menu"));
  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for(EnginesShow(c.engines, U" 2    "), "the engines screen"));
  session.send_text("3");
  ASSERT_TRUE(session.wait_for(EnginesShow(c.engines, U" 3    "), "Label9 showing 3"));
  // A click on the overspeed box, grid row 15, column 37, puts the focus there.
  session.click(c.engines.row(15), c.engines.col(37));
  session.send_text("7");
  ASSERT_TRUE(session.wait_for(Shows(c.overspeed.row(15), c.overspeed.col(43), U" 7    "),
                               "Label11 showing 7"));
  ExpectEnginesValues(dir, 3, 7);
  ASSERT_EQ(session.screen().size(), static_cast<std::size_t>(c.rows));
  for (const std::string& row : session.screen())
    EXPECT_LE(Columns(row).find_last_not_of(U' ') + 1, static_cast<std::size_t>(c.cols))
        << session.dump();
  // Ctrl+C, since EXIT may lie outside the view.
  session.send_keys({"C-c"});
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 130);
  ExpectEnginesValues(dir, 3, 7);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, SmallTerminals, ::testing::Values(
    // tmux in an 80 x 24 window: every form fits but the name screen, as on 80 x 24.
    SmallCase{"tmux_80x23", 80, 23, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
    // A split pane: the value screens are two columns too wide, and start at their left edge.
    SmallCase{"pane_60x20", 60, 20, {3, 0, 0, 8}, {3, 0, 0, 8}, {3, 0, 0, 8}},
    // The smallest: the view moves down half its height to the overspeed box.
    SmallCase{"half_40x12", 40, 12, {4, 0, 0, 8}, {4, 0, 0, 8}, {9, 0, 0, 8}}),
    [](const ::testing::TestParamInfo<SmallCase>& test) { return test.param.name; });
// clang-format on

// The edges of a view that cuts the form carry marks where it goes on.
TEST(Sizes, TheSmallestTerminalMarksWhereTheFormGoesOn) {
  AircraftDir dir(EnginesFile());
  SessionOptions options = StartIn(dir);
  options.cols = 40;
  options.rows = 12;
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("TEST.AIR"));
  session.send_keys({"Down", "Enter"});
  ASSERT_TRUE(session.wait_for("[ ] Engines and Speed"));
  // The menu's rows 4 to 15 and columns 8 to 47 show: it goes on below and to the right.
  EXPECT_TRUE(session.wait_for(Shows(11, 0, U"▼"), "a mark at the bottom left"));
  EXPECT_TRUE(session.wait_for(Shows(11, 39, U"▼"), "a mark at the bottom right"));
  EXPECT_TRUE(session.wait_for(Shows(0, 39, U"►"), "a mark at the top right"));
  EXPECT_TRUE(session.wait_for(Shows(0, 0, U"╔"), "the menu's own corner, where it ends"));
}

// While the notice shows, nothing of the forms is on the screen: typed keys and clicks must not
// reach the file unseen, and are gone once the terminal is large enough again.
TEST(Sizes, KeysTypedWhileTheTerminalIsTooSmallChangeNothing) {
  AircraftDir dir(EnginesFile());
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenTheEnginesScreen(session, kFull));
  session.resize(39, 12);
  ASSERT_TRUE(session.wait_for("Ctrl+C ends the program"));
  const std::string typed =
      "5\x7f"
      "9\t8\033[<0;38;8M\033[<0;38;8m";  // a click on RETURN too
  const std::uint64_t read_before = session.bytes_read();
  session.send_bytes(typed);
  ASSERT_TRUE(session.wait_until_waiting(read_before + typed.size()));
  session.resize(80, 25);
  ASSERT_TRUE(session.wait_for(EnginesShow(kFull, U" 2    "), "the engines screen as it was"));
  EXPECT_TRUE(SameBytes(dir.original(), dir.now()));
  // The box has the focus still, and typing goes into it.
  session.send_text("4");
  ASSERT_TRUE(session.wait_for(EnginesShow(kFull, U" 4    "), "Label9 showing 4"));
  ExpectEngineCount(dir, 4);
}

// Without a row to spare, a refusal's reason covers the last row for its few seconds, in the
// status line's light grey, and then the row is drawn as it was, with no key pressed.
TEST(Sizes, AMessageShowsOnTheLastRowForItsTimeWhereNoRowIsSpare) {
  AircraftDir dir(EnginesFile());
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenTheEnginesScreen(session, kFull));
  const ScreenRows before = session.screen();
  session.send_text("40000");
  ASSERT_TRUE(session.wait_for(Shows(24, 1, U"40000 is more than 32767: not written"),
                               "the reason on the last row"));
  EXPECT_TRUE(session.wait_for(Shows(24, 76, U"INS"), "the mode beside it"));
  const std::vector<StyledCell> row = session.styled_screen()[24];
  EXPECT_EQ(row[1].back, 7) << "light grey";
  EXPECT_EQ(row[1].fore, 0) << "black";
  EXPECT_TRUE(session.wait_for(EnginesShow(kFull, U" 4000 "), "4000 written"));
  ASSERT_TRUE(session.wait_for(
      [&before](const ScreenRows& rows) { return rows.size() == 25 && rows[24] == before[24]; },
      "the last row as it was"));
  ExpectEngineCount(dir, 4000);
}

TEST(Sizes, A120x40TerminalCentresTheScreenUnderAStatusLineNamingTheFile) {
  AircraftDir dir(EnginesFile());
  SessionOptions options = StartIn(dir);
  options.cols = 120;
  options.rows = 40;
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(Shows(kCentred.row(4), kCentred.col(8), U"╔═══"),
                               "the start screen in the middle"));
  // Around the grid the cells keep the terminal's own colours.
  const std::vector<StyledCell> row =
      session.styled_screen()[static_cast<std::size_t>(kCentred.row(10))];
  for (const int col : {0, 19, 100, 119}) {
    EXPECT_EQ(row[static_cast<std::size_t>(col)], StyledCell{}) << "column " << col << "\n"
                                                                << session.dump();
  }
  EXPECT_EQ(row[static_cast<std::size_t>(kCentred.col(8))].back, 6);  // the start screen's cyan

  ASSERT_TRUE(OpenTheFile(session));
  const std::u32string path = Wide(fs::canonical(dir.file()).string());
  ASSERT_TRUE(session.wait_for(Shows(kCentredStatusRow, kCentred.col(1), path),
                               "the open file's path on the status line"));
  EXPECT_TRUE(session.wait_for(Shows(kCentredStatusRow, kCentred.col(76), U"INS"), "INS"));

  // A refused digit says why, until the message's time is up: then the path comes back, with no
  // key pressed.
  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for(EnginesShow(kCentred, U" 2    "), "the engines screen"));
  session.send_text("40000");
  ASSERT_TRUE(session.wait_for(
      Shows(kCentredStatusRow, kCentred.col(1), U"40000 is more than 32767: not written"),
      "the reason on the status line"));
  EXPECT_TRUE(session.wait_for(EnginesShow(kCentred, U" 4000 "), "4000 written"));
  ASSERT_TRUE(session.wait_for(Shows(kCentredStatusRow, kCentred.col(1), path),
                               "the path back on the status line"));
  session.send_keys({"IC"});
  EXPECT_TRUE(session.wait_for(Shows(kCentredStatusRow, kCentred.col(76), U"OVR"), "OVR"));

  session.click(kCentred.row(7), kCentred.col(59));  // RETURN
  ASSERT_TRUE(session.wait_for(Shows(kCentred.row(4), kCentred.col(8), U"╔═════════ Choose which"),
                               "the menu in front"));
  ExitFromTheMenu(session, kCentred);
  ExpectEngineCount(dir, 4000);
}

TEST(Sizes, ResizingKeepsTheOpenScreenDrawnAndTheFileUntouched) {
  AircraftDir dir(EnginesFile());
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenTheEnginesScreen(session, kFull));

  struct Size {
    int cols, rows;
    Placement at;
  };
  const Size sizes[] = {{80, 24, kShort},    {120, 40, kCentred}, {80, 25, kFull}, {80, 24, kShort},
                        {120, 40, kCentred}, {80, 24, kShort},    {80, 25, kFull}};
  for (const Size& size : sizes) {
    session.resize(size.cols, size.rows);
    ASSERT_TRUE(session.wait_for(EnginesShow(size.at, U" 2    "),
                                 std::to_string(size.cols) + " x " + std::to_string(size.rows)));
    EXPECT_TRUE(SameBytes(dir.original(), dir.now()));
  }
  // And typing goes on into the same box.
  session.send_text("7");
  ASSERT_TRUE(session.wait_for(EnginesShow(kFull, U" 7    "), "Label9 showing 7"));
  ExpectEngineCount(dir, 7);
}

// Raw wheel reports over the file list move its highlight three entries a notch, a press on its
// bottom or top frame line a page; the status line names the entry, and Enter opens it.
TEST(Sizes, TheWheelAndTheFrameLinesMoveTheFileListsHighlight) {
  AircraftDir dir(EnginesFile());
  for (int i = 1; i <= 20; ++i) {
    const std::string name = (i < 10 ? "W0" : "W") + std::to_string(i) + ".AIR";
    testing::WriteFile((dir.path() / name).string(), "W");
  }
  SessionOptions options = StartIn(dir);
  options.cols = 120;
  options.rows = 40;
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("TEST.AIR"));
  // The file list: entries on the grid's rows 9 to 17, its frame lines on rows 8 and 18.
  const int entry_row = kCentred.row(12), col = kCentred.col(60);
  const auto names = [&session](const std::string& name) {
    return session.wait_for(
        Shows(kCentredStatusRow, kCentred.col(0), Wide(" " + name + std::string(20, ' '))),
        name + " on the status line");
  };
  session.turn_wheel(entry_row, col, true);
  ASSERT_TRUE(names("TEST.AIR"));
  session.turn_wheel(entry_row, col, true);
  ASSERT_TRUE(names("W03.AIR"));
  session.click(kCentred.row(18), col);
  ASSERT_TRUE(names("W12.AIR"));
  session.click(kCentred.row(8), col);
  ASSERT_TRUE(names("W03.AIR"));
  session.turn_wheel(entry_row, col, false);
  ASSERT_TRUE(names("TEST.AIR"));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for(kMenuCaption));
  ASSERT_TRUE(session.wait_for(
      Shows(kCentredStatusRow, kCentred.col(1), Wide(fs::canonical(dir.file()).string())),
      "the open file's path"));
}

}  // namespace
}  // namespace veldanor::e2e
