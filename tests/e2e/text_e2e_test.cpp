// The plane name and a description, changed in a real terminal.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "e2e/tmux_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

namespace offsets = testing::offsets;

constexpr std::size_t kName = offsets::kPlaneName.at(offsets::kLayout4.shift);
constexpr std::size_t kCe5aDescription = offsets::kDescriptionFs50aCessna.offset;

// Random bytes with LayoutCode 4, a name with an accent, and the FS5.0a Cessna description as
// the file's last bytes.
std::string NamedFile(std::string_view description) {
  std::string bytes = testing::RandomBytes(kCe5aDescription, 1994);
  testing::PutWord(bytes, 4, 4);
  std::string name = "Caf\x82 Plane";  // 0x82 is é in code page 437
  name.resize(30, '\0');
  bytes.replace(kName, name.size(), name);
  bytes += description;
  return bytes;
}

// Opens the one file of the list and the name and reference screen from the menu.
::testing::AssertionResult OpenText(TmuxSession& session) {
  if (auto opened = OpenTheFile(session); !opened) return opened;
  session.click(18, 30);  // "Text", Check9 at (13, 19) of the menu at (4, 8)
  return session.wait_for(kTextCaption);
}

// Screen places on `text` (the whole screen, inside from row 1, column 1): the name box at
// (2, 29) is row 3, column 30; EXIT at (20, 64) has its caption on row 22.
TEST(TextEndToEnd, ThePlaneNameIsChangedByOvertypingInARealTerminal) {
  AircraftDir dir(NamedFile(""));
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenText(session));
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Café Plane"), "the name with its accent"));

  // The name box has the focus, its cursor on the first character.
  session.send_keys({"IC"});
  session.send_text("X\xC3\xBC");  // "Xü"
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Xüfé Plane"), "the name overtyped"));

  session.click(22, 68);  // EXIT
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  std::string expected = dir.original();
  expected[kName] = 'X';
  expected[kName + 1] = '\x81';  // ü
  EXPECT_TRUE(SameBytes(expected, dir.now()));
}

// The plane name of a demo file: 19 characters and 11 NUL bytes, LayoutCode 3.
TEST(TextEndToEnd, TypingInsertsIntoTheNulBytesThatPadTheName) {
  constexpr std::size_t kDemoName = offsets::kPlaneName.offset;
  std::string bytes = testing::RandomBytes(2600, 1995);
  testing::PutWord(bytes, 4, 3);
  std::string name = "Demo Single Trainer";
  name.resize(30, '\0');
  bytes.replace(kDemoName, name.size(), name);
  AircraftDir dir(bytes);
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenText(session));
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Demo Single Trainer"), "the name"));

  // Insert mode, the cursor on the first character: a letter, then End (its sequence under
  // TERM=tmux-256color) and an accented letter, two bytes of UTF-8.
  session.send_bytes("X");
  session.send_bytes("\033[4~");
  session.send_bytes("\xC3\xA9");
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"XDemo Single Traineré "), "both characters taken"));

  session.click(22, 68);  // EXIT
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  std::string expected = dir.original();
  std::string typed = "XDemo Single Trainer\x82";
  typed.resize(30, '\0');
  expected.replace(kDemoName, typed.size(), typed);
  EXPECT_TRUE(SameBytes(expected, dir.now()));
}

// The editor at (11, 27): its box's text from row 13, column 30; DONE's caption on row 22.
TEST(TextEndToEnd, ADescriptionWithAccentsAndLineBreaksIsShownAndEdited) {
  AircraftDir dir(NamedFile("Line one \x82\r\nLine two"));
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenText(session));

  session.click(3, 5);  // "FS5.0a Cessna", Check1 at (2, 2)
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Shows(13, 30, U"Line one é")(rows) && Shows(14, 30, U"Line two")(rows);
      },
      "the description on two lines"));

  // Insert mode: a character, then Enter, at the start of the description.
  session.send_text("A");
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Shows(13, 30, U"A ")(rows) && Shows(14, 30, U"Line one é")(rows) &&
               Shows(15, 30, U"Line two")(rows);
      },
      "the new first line"));

  session.click(22, 52);  // DONE
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) { return !Shows(15, 30, U"Line two")(rows); }, "the editor gone"));
  session.click(22, 68);  // EXIT, uncovered again
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  const std::string written = dir.now();
  EXPECT_EQ(written.substr(0, kCe5aDescription), dir.original().substr(0, kCe5aDescription));
  EXPECT_EQ(written.substr(kCe5aDescription), "A\r\nLine one \x82\r\nLine two");
}

// A paste's CR LF, and CR LF sent at once, is one line break: one CR LF in the file.
TEST(TextEndToEnd, CrLfInAPasteOrABurstIsOneLineBreak) {
  AircraftDir dir(NamedFile("Line one \x82\r\nLine two"));
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenText(session));
  session.click(3, 5);  // "FS5.0a Cessna", Check1 at (2, 2)
  ASSERT_TRUE(session.wait_for(Shows(13, 30, U"Line one é"), "the description"));

  session.send_bytes("\033[200~one\r\ntwo\033[201~x\r\ny");
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Shows(13, 30, U"one ")(rows) && Shows(14, 30, U"twox ")(rows) &&
               Shows(15, 30, U"yLine one é")(rows) && Shows(16, 30, U"Line two")(rows);
      },
      "three line breaks more"));
  session.click(22, 52);  // DONE
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) { return !Shows(16, 30, U"Line two")(rows); }, "the editor gone"));
  session.click(22, 68);  // EXIT
  ASSERT_TRUE(session.wait_exit());
  const std::string written = dir.now();
  EXPECT_EQ(written.substr(0, kCe5aDescription), dir.original().substr(0, kCe5aDescription));
  EXPECT_EQ(written.substr(kCe5aDescription), "one\r\ntwox\r\nyLine one \x82\r\nLine two");
}

}  // namespace
}  // namespace veldanor::e2e
