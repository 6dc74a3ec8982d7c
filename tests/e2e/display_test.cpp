// The program on a real terminal: the forms appear, follow the terminal's size, keep to the
// controlling terminal, and come in colour or, without colour, in reverse video.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {
namespace {

// The start screen's frame: top-left corner at row 4, column 8.
constexpr int kFormTop = 4;
constexpr int kFormLeft = 8;
// A cell of the start screen's first label, black on cyan like the form, and one of the EXIT
// button's caption.
constexpr int kPlainRow = 5, kPlainCol = 13;
constexpr int kExitRow = 17, kExitCol = 37;

TEST(Display, StartScreenShowsItsCaptionInItsFrame) {
  TmuxSession session;
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const ScreenRows rows = session.screen();
  ASSERT_GT(rows.size(), static_cast<std::size_t>(kFormTop));
  EXPECT_EQ(rows[kFormTop].find("╔═"), static_cast<std::size_t>(kFormLeft)) << session.dump();
  EXPECT_NE(rows[kFormTop].find(kStartCaption), std::string::npos) << session.dump();
}

// The display leaves once and comes back before the first frame (so that ncurses sends each
// frame in one write): the first frame must stand on the alternate screen, with the mouse on.
TEST(Display, FirstFrameStandsOnTheAlternateScreenWithTheMouseOn) {
  TmuxSession session;
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const PaneModes modes = session.modes();
  EXPECT_TRUE(modes.alternate_screen);
  EXPECT_TRUE(modes.mouse_reporting);
  EXPECT_TRUE(modes.sgr_mouse);
  session.click(kExitRow, kExitCol);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_FALSE(session.modes().alternate_screen);
}

TEST(Display, SmallTerminalShowsNoticeUntilLargeEnough) {
  SessionOptions options;
  options.cols = 39;
  options.rows = 20;
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("12 (now 39 x 20)"));
  EXPECT_TRUE(Anywhere(session.screen(), "Please make the terminal at least 40 x"))
      << session.dump();
  EXPECT_FALSE(Anywhere(session.screen(), "VELDANOR")) << session.dump();

  session.resize(80, 25);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  EXPECT_FALSE(Anywhere(session.screen(), "Please make")) << session.dump();

  // One row short is too small as well; 40 x 12 is not.
  session.resize(80, 11);
  ASSERT_TRUE(session.wait_for("Please make the terminal at least 40 x 12 (now 80 x 11)"));
  EXPECT_FALSE(Anywhere(session.screen(), "VELDANOR")) << session.dump();
  session.resize(40, 12);
  ASSERT_TRUE(session.wait_for("Camel=SIM4.AIR"));  // the part around the focused file list
  EXPECT_FALSE(Anywhere(session.screen(), "Please make")) << session.dump();

  // A larger terminal shows the grid in its middle: 10 columns and 2 rows in.
  session.resize(100, 30);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const ScreenRows rows = session.screen();
  EXPECT_EQ(Columns(rows[kFormTop + 2]).find(U"╔═"), static_cast<std::size_t>(kFormLeft + 10))
      << session.dump();
  EXPECT_FALSE(Anywhere(rows, "Please make")) << session.dump();
}

// Keys do nothing while the notice shows; it says how to leave, and that way works.
TEST(Display, SmallTerminalsNoticeSaysHowToLeave) {
  SessionOptions options;
  options.cols = 30;
  options.rows = 10;
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("Ctrl+C ends the program"));
  // Too narrow for the notice on one row: its words come on the next rows.
  const ScreenRows rows = session.screen();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "Please make the terminal at") << session.dump();
  EXPECT_EQ(rows[1], "least 40 x 12 (now 30 x 10)") << session.dump();
  EXPECT_EQ(rows[2], "Ctrl+C ends the program") << session.dump();
  session.send_keys({"C-c"});
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 130);
  EXPECT_FALSE(session.modes().alternate_screen);
}

TEST(Display, GoesToTheTerminalWhenStandardStreamsAreRedirected) {
  SessionOptions options;
  options.stdin_from = "/dev/null";
  options.stdout_to = "stdout.txt";  // relative to the working directory
  TmuxSession session(options);
  const auto output = session.working_directory() / "stdout.txt";
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const ScreenRows before = session.screen();
  // A key still arrives: focus leaves the file list, so the screen changes.
  session.send_keys({"Tab"});
  ASSERT_TRUE(session.wait_for([&before](const ScreenRows& rows) { return rows != before; },
                               "the focus to move"));
  EXPECT_EQ(std::filesystem::file_size(output), 0u);
  ASSERT_TRUE(session.send_signal(SIGTERM));
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 143);
  EXPECT_EQ(std::filesystem::file_size(output), 0u);
}

TEST(Display, SixteenColoursComeInTheTerminalsOwnOrder) {
  TmuxSession session;
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const StyledRows rows = session.styled_screen();
  ASSERT_GT(rows.size(), static_cast<std::size_t>(kExitRow));
  // The start screen is black on cyan (palette 3, the terminal's 6).
  const StyledCell& plain = rows[kPlainRow][kPlainCol];
  EXPECT_EQ(plain.glyph, "T") << session.dump();
  EXPECT_EQ(plain.back, 6);
  EXPECT_EQ(plain.fore, 0);
  EXPECT_FALSE(plain.reverse);
  // The EXIT button is red (palette 4, the terminal's 1) with white text (15 in both).
  const StyledCell& exit = rows[kExitRow][kExitCol];
  EXPECT_EQ(exit.glyph, "X") << session.dump();
  EXPECT_EQ(exit.back, 1);
  EXPECT_EQ(exit.fore, 15);
}

TEST(Display, EightColoursMakeBrightTextBold) {
  SessionOptions options;
  options.environment = {"TERM=screen"};  // 8 colours, 64 pairs
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const StyledRows rows = session.styled_screen();
  ASSERT_GT(rows.size(), static_cast<std::size_t>(kExitRow));
  const StyledCell& exit = rows[kExitRow][kExitCol];
  EXPECT_EQ(exit.glyph, "X") << session.dump();
  EXPECT_EQ(exit.back, 1);
  EXPECT_EQ(exit.fore, 7);
  EXPECT_TRUE(exit.bold);
  // Light grey on black needs no pair of its own but is still drawn in those colours.
  const StyledCell& outside = rows[0][0];
  EXPECT_EQ(outside.back, 0);
  EXPECT_EQ(outside.fore, 7);
}

TEST(Display, NoColorDrawsInReverseVideoAndBold) {
  SessionOptions options;
  options.environment = {"NO_COLOR=1"};
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const StyledRows rows = session.styled_screen();
  ASSERT_GT(rows.size(), static_cast<std::size_t>(kExitRow));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      ASSERT_EQ(rows[r][c].fore, -1) << "row " << r << " col " << c;
      ASSERT_EQ(rows[r][c].back, -1) << "row " << r << " col " << c;
    }
  }
  // Dark text on the light form is reversed, the screen behind it is not; the white-on-red
  // EXIT button stands out of the form the other way, in bold.
  EXPECT_TRUE(rows[kPlainRow][kPlainCol].reverse) << session.dump();
  EXPECT_FALSE(rows[0][0].reverse);
  EXPECT_FALSE(rows[kExitRow][kExitCol].reverse);
  EXPECT_TRUE(rows[kExitRow][kExitCol].bold);
}

// A copy that fails is reported outside the forms: the display is handed over, a key takes
// it back, and the mouse works again afterwards.
TEST(Display, HandsTheTerminalOverAndTakesItBack) {
  TmuxSession session;
  ASSERT_TRUE(session.wait_for(kStartCaption));
  std::ofstream(session.working_directory() / "SIM1.AIR") << "plane";
  // A directory in the copy's place makes the copy fail.
  ASSERT_TRUE(std::filesystem::create_directory(session.working_directory() / "SIM1.OLD"));
  // COPY FILES at row 8, column 30 of the start screen's inside, 3 x 12.
  session.click(5 + 8 + 1, 9 + 30 + 6);
  ASSERT_TRUE(session.wait_for("Would you like"));
  session.send_keys({"Enter"});  // YES
  ASSERT_TRUE(session.wait_for("Please make sure"));
  session.send_keys({"Enter"});  // COPY

  ASSERT_TRUE(session.wait_for("Press any key to continue"));
  EXPECT_TRUE(session.wait_for("SIM1.AIR -> SIM1.OLD: NOT COPIED"));
  PaneModes outside = session.modes();
  EXPECT_FALSE(outside.alternate_screen);
  EXPECT_FALSE(outside.mouse_reporting);
  EXPECT_FALSE(outside.sgr_mouse);
  EXPECT_TRUE(outside.cursor_visible);

  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for("COPY FAILED!"));
  PaneModes back = session.modes();
  EXPECT_TRUE(back.alternate_screen);
  EXPECT_TRUE(back.mouse_reporting);
  EXPECT_TRUE(back.sgr_mouse);
  EXPECT_FALSE(Anywhere(session.screen(), "Press any key")) << session.dump();

  session.send_keys({"Enter"});  // OK
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) { return !Anywhere(rows, "COPY FAILED!"); }, "the notice to go"));
  session.click(kExitRow, kExitCol);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
}

}  // namespace
}  // namespace veldanor::e2e
