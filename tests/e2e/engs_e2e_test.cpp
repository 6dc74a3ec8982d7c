#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "e2e/tmux_support.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

using testing::PutWord;
using testing::WordAt;

// Screen places: the engines screen and the menu at row 4, column 8, plus one for the frame,
// plus the control's place: Label9 at (4, 34) is row 9, column 43; Label11 at (10, 34) row 15.
TEST(EngsEndToEnd, TheNumberOfEnginesIsTypedAndWrittenInARealTerminal) {
  AircraftDir dir(EnginesFile());
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenTheFile(session));
  ASSERT_TRUE(session.wait_for("Engines and Speed"));
  // The first choice has the focus on the menu.
  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for("Number of Engines"));
  EXPECT_TRUE(session.wait_for(Shows(9, 43, U" 2    "), "Label9 showing the file's 2"));
  EXPECT_TRUE(session.wait_for(Shows(15, 43, U"-498  "), "Label11 showing the file's -498"));

  // Text1 has the focus.
  session.send_text("4");
  ASSERT_TRUE(session.wait_for(Shows(9, 43, U" 4    "), "Label9 showing 4"));

  // A fifth digit that would overflow is refused; the program goes on.
  session.send_keys({"Tab"});
  session.send_text("49800");
  ASSERT_TRUE(session.wait_for(Shows(15, 43, U" 4980 "), "Label11 showing 4980"));
  EXPECT_TRUE(session.wait_for(Shows(15, 36, U"4980 "), "Text3 holding 4980"));
  EXPECT_GT(session.program_pid(), 0);

  session.click(7, 59);  // RETURN, Command1 at (1, 46)
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Anywhere(rows, kMenuCaption) && !Anywhere(rows, "Number of Engines");
      },
      "the menu in front and the engines screen gone"));

  session.click(18, 61);  // EXIT on the menu, Command2 at (12, 48)
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  std::string expected = dir.original();
  PutWord(expected, kEnginesFileEngineCount, 4);
  PutWord(expected, kEnginesFileOverspeed, 4980);
  const std::string written = dir.now();
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_EQ(WordAt(written, kEnginesFileEngineCount), 4);
  EXPECT_EQ(WordAt(written, kEnginesFileOverspeed), 4980);
  EXPECT_TRUE(SameBytes(expected, written));
}

}  // namespace
}  // namespace veldanor::e2e
