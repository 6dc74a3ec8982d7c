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

using testing::PutWord;

// The stored word of a colour number.
std::int16_t Stored(int colour) { return static_cast<std::int16_t>(colour - 4096); }

// Screen places below are the form's position plus one for its frame plus the control's place,
// with a click on a control's middle: the menu and the chooser at row 4, column 8; the legend
// at row 1; the colour forms at row 7, column 8.
TEST(ColoursEndToEnd, ALearjetsColoursAreTypedAndWrittenInARealTerminal) {
  AircraftDir dir(testing::RandomBytes(2048, 20240));
  TmuxSession session(StartIn(dir));
  ASSERT_TRUE(OpenTheFile(session));
  ASSERT_TRUE(session.wait_for("External Colors"));

  session.click(15, 50);  // "External Colors", Check8 at (10, 36)
  ASSERT_TRUE(session.wait_for("Carefully Choose Which Plane You Are Coloring"));
  session.click(15, 34);  // "FS5.0a Learjet", Check7 at (10, 21)
  ASSERT_TRUE(session.wait_for("COLOR NUMBERS"));
  ASSERT_TRUE(session.wait_for("Wing Tank Fins"));
  EXPECT_TRUE(session.wait_for(Shows(1, 32, U" COLOR NUMBERS "), "the legend's caption on row 1"));
  EXPECT_TRUE(
      session.wait_for(Shows(7, 13, U" Choose a Box and Type a Number (CV = Current Value) "),
                       "the colour form's caption on row 7"));

  // "2=Dark Gray" and "3=Light Gray" share one colour; "1=Black" and "4=White" have others.
  const StyledRows styled = session.styled_screen();
  ASSERT_GE(styled.size(), 6u);
  EXPECT_EQ(styled[3][18].fore, styled[4][18].fore);
  EXPECT_NE(styled[2][18].fore, styled[3][18].fore);
  EXPECT_NE(styled[5][18].fore, styled[3][18].fore);

  // Text1 has the focus: by keyboard into the first box and, after a Tab, the second.
  session.send_text("5");
  ASSERT_TRUE(session.wait_for(Shows(9, 44, U" 5 "), "Label4 showing 5"));
  session.send_keys({"Tab"});
  session.send_text("12");
  ASSERT_TRUE(session.wait_for(Shows(12, 44, U" 12 "), "Label5 showing 12"));
  // By mouse into the last box, Text5 at (12, 26).
  session.click(21, 39);
  session.send_text("9");
  ASSERT_TRUE(session.wait_for(Shows(21, 44, U" 9 "), "Label14 showing 9"));

  session.click(10, 61);  // RETURN, Command1 at (1, 48)
  ASSERT_TRUE(session.wait_for(kMenuCaption));
  EXPECT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        for (const std::string& row : rows)
          if (row.find("COLOR NUMBERS") != std::string::npos ||
              row.find("Carefully") != std::string::npos)
            return false;
        return true;
      },
      "the legend and the chooser gone"));

  session.click(18, 61);  // EXIT on the menu, Command2 at (12, 48)
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  std::string expected = dir.original();
  PutWord(expected, testing::offsets::kColourFs50aLearjetFusVertStab.offset, Stored(5));
  PutWord(expected, testing::offsets::kColourFs50aLearjetWingHorStEngMnts.offset, Stored(12));
  PutWord(expected, testing::offsets::kColourFs50aLearjetWingTankFins.offset, Stored(9));
  EXPECT_TRUE(SameBytes(expected, dir.now()));
}

}  // namespace
}  // namespace veldanor::e2e
