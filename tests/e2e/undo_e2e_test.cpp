// Undo and redo in a real terminal, the keys sent as the bytes a terminal sends for them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e/tmux_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

using testing::PutWord;
using testing::WordAt;

constexpr std::size_t kDryWeight =
    testing::offsets::kDryWeight.at(testing::offsets::kLayout4.shift);

constexpr std::string_view kAltBackspace = "\033\177";
constexpr std::string_view kAltBackspaceAsBs = "\033\b";
constexpr std::string_view kCtrlY = "\031";
constexpr std::string_view kCtrlZ = "\032";

std::string PlaneFile() {
  std::string bytes = testing::RandomBytes(2048, 2024);
  PutWord(bytes, 4, 4);
  PutWord(bytes, kDryWeight, 9000);
  return bytes;
}

// Screen places: Acpr at row 4, column 8, its inside one further; Label17 at (5, 33) is row 10,
// column 42; Text2's text at (4, 25) plus its frame is row 10, column 35.
ScreenPredicate DryWeightShows(std::u32string label) { return Shows(10, 42, std::move(label)); }

::testing::AssertionResult Waits(TmuxSession& session, std::u32string label) {
  return session.wait_for(DryWeightShows(label), "Dry Weight's current value");
}

TEST(UndoEndToEnd, AltBackspaceUndoesEachDigitAndCtrlYRedoesIt) {
  AircraftDir dir(PlaneFile());
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenTheFile(session));
  session.click(6, 50);  // "Aircraft Properties", Check5 at (1, 36) of the menu at (4, 8)
  ASSERT_TRUE(session.wait_for("Dry Weight (lbs):"));
  ASSERT_TRUE(Waits(session, U" 9000 "));

  session.send_keys({"Tab"});  // from the landing gear to the dry weight
  session.send_text("250");
  ASSERT_TRUE(Waits(session, U" 250  "));
  ASSERT_EQ(WordAt(dir.now(), kDryWeight), 250);

  for (const std::u32string label : {U" 25   ", U" 2    ", U" 9000 "}) {
    session.send_bytes(kAltBackspace);
    ASSERT_TRUE(Waits(session, label));
  }
  EXPECT_TRUE(session.wait_for(Shows(10, 35, U"     "), "Text2 empty again"));
  EXPECT_EQ(dir.now(), dir.original()) << "every byte as the file was opened";

  for (const std::u32string label : {U" 2    ", U" 25   ", U" 250  "}) {
    session.send_bytes(kCtrlY);
    ASSERT_TRUE(Waits(session, label));
  }
  EXPECT_TRUE(session.wait_for(Shows(10, 35, U"250  "), "Text2 holding 250 again"));
  std::string typed = dir.original();
  PutWord(typed, kDryWeight, 250);
  EXPECT_EQ(dir.now(), typed);

  // A terminal whose Backspace sends BS has ESC BS for Alt+Backspace.
  session.send_bytes(kAltBackspaceAsBs);
  ASSERT_TRUE(Waits(session, U" 25   "));

  // Ctrl+Z stays the terminal's: ISIG makes it SIGTSTP, so it undoes nothing. RETURN after it,
  // by the keyboard, shows that every byte before it was read.
  session.send_bytes(kCtrlZ);
  session.send_keys({"Tab", "Tab", "Tab", "Enter"});
  ASSERT_TRUE(
      session.wait_for([](const ScreenRows& rows) { return !Anywhere(rows, "Dry Weight (lbs):"); },
                       "the menu in front again"));
  EXPECT_EQ(WordAt(dir.now(), kDryWeight), 25);

  session.click(18, 61);  // EXIT on the menu, Command2 at (12, 48)
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
  PutWord(typed, kDryWeight, 25);
  EXPECT_EQ(dir.now(), typed);
}

// Another program saves the open file by renaming a new one over it: a keystroke is refused,
// the status line says why, and neither the new file nor its name is written to.
TEST(OutsideChangeEndToEnd, AFileReplacedByARenameIsWrittenNoMore) {
  AircraftDir dir(PlaneFile());
  SessionOptions options = StartIn(dir);
  options.rows = 26;  // a row for the status line
  TmuxSession session(options);
  ASSERT_TRUE(OpenTheFile(session));
  session.send_keys({"Space"});  // the menu's first choice: Engines and Speed
  ASSERT_TRUE(session.wait_for("Number of Engines"));

  session.send_text("3");  // a step, into the file before it is replaced
  ASSERT_TRUE(session.wait_for(Shows(9, 36, U"3    ║  3 "), "the box and the label at 3"));

  const std::string saved = testing::RandomBytes(2048, 2025);
  testing::WriteFile((dir.path() / ".saving").string(), saved);
  std::filesystem::rename(dir.path() / ".saving", dir.file());
  session.send_bytes(kAltBackspace);
  EXPECT_TRUE(session.wait_for("the file was deleted or replaced outside the editor"));
  session.send_text("4");
  EXPECT_TRUE(session.wait_for("the file was deleted or replaced outside the editor"));
  EXPECT_TRUE(session.wait_for(Shows(9, 36, U"3    ║  3 "), "the box and the label still at 3"));
  EXPECT_EQ(dir.now(), saved);
}

}  // namespace
}  // namespace veldanor::e2e
