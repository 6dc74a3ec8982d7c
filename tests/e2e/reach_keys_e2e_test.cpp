// The keys people reach for, sent as raw bytes to the real program: Esc, F1, Ctrl+U and Enter
// on a check box; bold for the bright colours of an 8-colour terminal; the read-only state
// of a file; and ./run.sh given a file.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"
#include "support/terminal_bytes.hpp"

namespace veldanor::e2e {
namespace {

using namespace std::chrono_literals;
using veldanor::testing::PutWord;

// LayoutCode 3: every value lies at its listed offset.
constexpr std::size_t kEngines = veldanor::testing::offsets::kEngineCount.offset;

std::string PlaneFile() {
  std::string bytes = veldanor::testing::RandomBytes(2048, 91);
  PutWord(bytes, 4, 3);
  PutWord(bytes, kEngines, 2);
  return bytes;
}

int EnginesIn(const std::string& bytes) { return veldanor::testing::WordAt(bytes, kEngines); }

// Places on the 80 x 25 grid: the menu's "Engines and Speed" (Check1 at row 6, column 11),
// its FILES button's F (row 18, column 16); on the engines screen the Number of Engines box's
// text (row 9, column 36) and RETURN's R (row 7, column 56).
constexpr std::string_view kEnginesCaption = "Number of Engines";

::testing::AssertionResult OpenEngines(TmuxSession& session) {
  if (auto opened = OpenTheFile(session); !opened) return opened;
  session.click(6, 14);
  if (auto shown = session.wait_for(kEnginesCaption); !shown) return shown;
  session.click(9, 37);
  return ::testing::AssertionSuccess();
}

// Everything sent so far has been read and dealt with, the escape delay past, so that a
// screen that stays the same can be told from one not yet drawn.
::testing::AssertionResult Settled(TmuxSession& session, std::uint64_t total_read) {
  std::this_thread::sleep_for(300ms);
  return session.wait_until_waiting(total_read);
}

bool EnginesScreenShown(const ScreenRows& rows) { return Anywhere(rows, kEnginesCaption); }

ScreenPredicate EnginesBoxHolds(const std::string& digits) {
  std::u32string shown(digits.begin(), digits.end());
  shown.resize(5, U' ');
  return Shows(9, 36, shown);
}

// Backspace over the box's one digit, then the digits, each written as it is typed.
::testing::AssertionResult RetypeEngines(TmuxSession& session, const std::string& digits) {
  session.send_bytes("\x7f" + digits);
  return session.wait_for(EnginesBoxHolds(digits), "the box to hold " + digits);
}

TEST(KeysPeopleReachFor, EscReturnsFromAnEditingScreenAndDoesNothingOnTheMenu) {
  AircraftDir planes(PlaneFile());
  TmuxSession session(StartIn(planes));
  ASSERT_TRUE(OpenEngines(session));
  ASSERT_TRUE(RetypeEngines(session, "3"));
  session.send_bytes("\x1b");
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return !EnginesScreenShown(rows) && Anywhere(rows, kMenuCaption);
      },
      "the menu back in front"));
  EXPECT_EQ(EnginesIn(planes.now()), 3);

  // On the menu Esc has no way back to take: after it, and a key that does nothing but be
  // read, the screen is as it was.
  const ScreenRows menu = session.screen();
  const std::uint64_t read = session.bytes_read();
  session.send_bytes("\x1b");
  ASSERT_TRUE(Settled(session, read + 1));
  EXPECT_EQ(session.screen(), menu) << session.dump();
  EXPECT_TRUE(session.program_pid() > 0);
}

TEST(KeysPeopleReachFor, EnterOnTheMenusFocusedCheckBoxOpensItsScreen) {
  AircraftDir planes(PlaneFile());
  TmuxSession session(StartIn(planes));
  ASSERT_TRUE(OpenTheFile(session));
  // The menu comes up with its first choice focused.
  session.send_bytes("\r");
  ASSERT_TRUE(session.wait_for(kEnginesCaption));
  EXPECT_EQ(planes.now(), planes.original());
}

TEST(KeysPeopleReachFor, CtrlUEmptiesTheBoxAndOneUndoBringsItBack) {
  AircraftDir planes(PlaneFile());
  TmuxSession session(StartIn(planes));
  ASSERT_TRUE(OpenEngines(session));
  ASSERT_TRUE(RetypeEngines(session, "12"));
  ASSERT_EQ(EnginesIn(planes.now()), 12);
  session.send_bytes("\x15");  // Ctrl+U
  ASSERT_TRUE(session.wait_for(EnginesBoxHolds(""), "the box to be empty"));
  // As Backspace to an empty box writes: the word 0.
  EXPECT_EQ(EnginesIn(planes.now()), 0);
  session.send_bytes("\x1b\x7f");  // Alt+Backspace: one step back
  ASSERT_TRUE(session.wait_for(EnginesBoxHolds("12"), "the box to hold 12 again"));
  EXPECT_EQ(EnginesIn(planes.now()), 12);
}

// F1 as xterm and tmux send it; with a row to spare the summary stands on the status line.
TEST(KeysPeopleReachFor, F1ShowsTheKeySummaryUntilF1Again) {
  AircraftDir planes(PlaneFile());
  SessionOptions options = StartIn(planes);
  options.rows = 26;
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const auto summary_shown = [](const ScreenRows& rows) {
    return rows.size() > 25 && rows[25].find("Tab/S-Tab:move") != std::string::npos &&
           rows[25].find("^C:end") != std::string::npos;
  };
  session.send_bytes("\x1bOP");
  ASSERT_TRUE(session.wait_for(summary_shown, "the key summary"));
  // It outlasts a message's few seconds.
  std::this_thread::sleep_for(5s);
  EXPECT_TRUE(summary_shown(session.screen())) << session.dump();
  session.send_bytes("\x1bOP");
  ASSERT_TRUE(session.wait_for([&](const ScreenRows& rows) { return !summary_shown(rows); },
                               "the summary gone"));
  EXPECT_EQ(planes.now(), planes.original());
}

// TERM=xterm has 8 colours: FILES and RETURN, black on light blue, are drawn with the pair of
// blue on black, bold and reversed, so that bold brightens the blue behind the black text.
// The cell at a place of the screen is a letter of a black on light blue button as 8 colours
// draw it.
::testing::AssertionResult BrightBlueButtonCell(const TmuxSession& session, int row, int col,
                                                const std::string& glyph) {
  const StyledRows rows = session.styled_screen();
  if (rows.size() <= static_cast<std::size_t>(row) ||
      rows[row].size() <= static_cast<std::size_t>(col))
    return ::testing::AssertionFailure() << "no such cell\n" << session.dump();
  const StyledCell& cell = rows[row][col];
  if (cell.glyph != glyph || cell.fore != 4 || cell.back != 0 || !cell.bold || !cell.reverse) {
    return ::testing::AssertionFailure()
           << "'" << cell.glyph << "' fore " << cell.fore << " back " << cell.back
           << (cell.bold ? " bold" : "") << (cell.reverse ? " reverse" : "") << "\n"
           << session.dump();
  }
  return ::testing::AssertionSuccess();
}

TEST(KeysPeopleReachFor, EightColoursDrawBrightBackgroundsBoldAndReversed) {
  AircraftDir planes(PlaneFile());
  SessionOptions options = StartIn(planes);
  options.environment = {"TERM=xterm"};
  TmuxSession session(options);
  ASSERT_TRUE(OpenTheFile(session));
  EXPECT_TRUE(BrightBlueButtonCell(session, 18, 16, "F"));
  // The menu itself, black on cyan, needs neither.
  const StyledCell plain = session.styled_screen()[18][25];
  EXPECT_EQ(plain.back, 6);
  EXPECT_FALSE(plain.bold);
  EXPECT_FALSE(plain.reverse);

  session.click(6, 14);
  ASSERT_TRUE(session.wait_for(kEnginesCaption));
  EXPECT_TRUE(BrightBlueButtonCell(session, 7, 56, "R"));
}

// A file that may only be read says so as it opens; its first edit ends the program with the
// report, followed by the file and the reason on standard error (both on the terminal here).
TEST(KeysPeopleReachFor, AReadOnlyFileSaysSoAndNamesItselfAfterTheReport) {
  AircraftDir planes(PlaneFile());
  const veldanor::testing::ReadOnlyFile read_only(planes.file().string());
  if (!read_only.active()) GTEST_SKIP() << "the file cannot be made read-only for this user";
  SessionOptions options = StartIn(planes);
  options.rows = 26;
  TmuxSession session(options);
  ASSERT_TRUE(OpenTheFile(session));
  ASSERT_TRUE(session.wait_for("read-only ("));
  session.click(6, 14);
  ASSERT_TRUE(session.wait_for(kEnginesCaption));
  session.click(9, 37);
  session.send_bytes("3");
  ASSERT_TRUE(session.wait_for("Press any key to return to system"));
  const ScreenRows rows = session.screen();
  std::size_t report = rows.size(), note = rows.size();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].find("Path/File access error in module ENGS") != std::string::npos) report = r;
    if (rows[r].starts_with("veldanor: /") &&
        rows[r].find("/TEST.AIR: opened for reading only: ") != std::string::npos)
      note = r;
  }
  ASSERT_LT(report, rows.size()) << session.dump();
  ASSERT_LT(note, rows.size()) << session.dump();
  EXPECT_GT(note, report);
  // Keys typed before the prompt's short pause is over are thrown away: press until one
  // counts.
  ::testing::AssertionResult ended = ::testing::AssertionFailure();
  for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
    session.send_keys({"Space"});
    ended = session.wait_exit(500ms);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(session.exit_status(), 255);
  EXPECT_EQ(planes.now(), planes.original());
}

// ./run.sh as the README gives it, with a file: it builds what is out of date (a first build
// takes a while) and starts with the file open and the menu shown.
TEST(RunScript, OpensAFileGivenToIt) {
  AircraftDir planes(PlaneFile());
  SessionOptions options;
  options.program = std::filesystem::path(VELDANOR_SOURCE_DIR) / "run.sh";
  options.arguments = {planes.file().string()};
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kMenuCaption, 280s));
  session.send_bytes("\r");  // Engines and Speed
  ASSERT_TRUE(session.wait_for(kEnginesCaption));
  session.click(9, 37);
  ASSERT_TRUE(RetypeEngines(session, "4"));
  std::string expected = planes.original();
  PutWord(expected, kEngines, 4);
  EXPECT_TRUE(SameBytes(expected, planes.now()));
}

TEST(RunScript, RefusesMoreThanOneArgumentWithItsUsage) {
  SessionOptions options;
  options.program = std::filesystem::path(VELDANOR_SOURCE_DIR) / "run.sh";
  options.arguments = {"one", "two"};
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 2);
  EXPECT_TRUE(Anywhere(session.screen(), "usage: ./run.sh [DIR | FILE]")) << session.dump();
}

}  // namespace
}  // namespace veldanor::e2e
