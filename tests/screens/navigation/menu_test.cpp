/*
 * Drives the parameter menu through simulated clicks and keys, and checks how it is drawn, how
 * focus moves, which screen each choice brings up and how its two buttons leave it. Each test
 * builds its own Session, which begins with a file open and the menu in front, so the tests share
 * no state and may run in any order. One table of choices feeds both the parameterised tests and
 * the helper that reads the marks. Results are read back from the composed rows, the state of the
 * controls, the active form, and the file's bytes compared with a copy taken beforehand.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "air/conversions.hpp"
#include "forms/controls.hpp"
#include "screens/screens.hpp"
#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"

namespace veldanor {
namespace {

namespace offsets = testing::offsets;
using forms::Key;
using screens::FormId;
using testing::PadTo;
using testing::Repeat;
using testing::Session;

// Pairs a check box on the menu with the form that choosing it must bring up.
struct Choice {
  const char* check;
  FormId shows;
};

// The order matters: Marks reports in it, so reordering the rows changes what the literal vector
// of marks in a later test means.
constexpr Choice kChoices[] = {
    {"Check1", FormId::Engs}, {"Check2", FormId::Hpwr}, {"Check3", FormId::thst},
    {"Check4", FormId::Fuel}, {"Check5", FormId::Acpr}, {"Check6", FormId::Cosu},
    {"Check7", FormId::Manu}, {"Check8", FormId::Cols}, {"Check9", FormId::text},
};

// Reads the boxes in table order, so index i belongs to Check(i + 1): a mark on Check3 is found at
// index 2.
std::vector<bool> Marks(Session& session) {
  std::vector<bool> marks;
  for (const Choice& choice : kChoices)
    marks.push_back(session.form(FormId::Chpar).check_box(choice.check).checked);
  return marks;
}

// ---------------------------------------------------------------------------------------------

TEST(Menu, DrawsItsCaptionChoicesAndButtonsRowByRow) {
  Session session;
  // The margins fix the geometry for every row here: 8 blanks, a frame cell, 61 cells inside, a
  // frame cell and 9 blanks make 80 columns. The caption row fills its 61 with 9 + 43 + 9.
  const std::string left = Repeat(" ", 8), right = Repeat(" ", 9);
  EXPECT_EQ(session.row(4), left + "╔" + Repeat("═", 9) +
                                " Choose which parameter you wish to modify " + Repeat("═", 9) +
                                "╗" + right);
  EXPECT_EQ(session.row(6), left + "║ " + PadTo("[ ] Engines and Speed", 24) + Repeat(" ", 11) +
                                PadTo("[ ] Aircraft Properties", 24) + " ║" + right);
  EXPECT_EQ(session.row(15), left + "║ " + PadTo("[ ] Fuel Capacity", 24) + Repeat(" ", 11) +
                                 PadTo("[ ] External Colors", 24) + " ║" + right);
  // FILES on the left, "Text" between, EXIT on the right.
  EXPECT_EQ(session.row(18), left + "║" + Repeat(" ", 6) + "│FILES│" + Repeat(" ", 6) +
                                 PadTo("[ ] Text", 23) + Repeat(" ", 6) + "│ EXIT │" +
                                 Repeat(" ", 5) + "║" + right);
  EXPECT_EQ(session.row(20), left + "╚" + Repeat("═", 61) + "╝" + right);
}

TEST(Menu, ColoursItsControls) {
  Session session;
  forms::Screen screen = session.compose();
  // Positions are row, then column, both counted from 0: column 8 is the first cell after the left
  // margin, the corner of the frame.
  EXPECT_EQ(screen.at(4, 8).colours, (forms::Colours{3, 0}));     // the form
  EXPECT_EQ(screen.at(9, 11).colours, (forms::Colours{1, 7}));    // Check2, unfocused
  EXPECT_EQ(screen.at(18, 18).colours, (forms::Colours{9, 0}));   // FILES
  EXPECT_EQ(screen.at(18, 60).colours, (forms::Colours{4, 15}));  // EXIT
}

TEST(Menu, TabGoesDownTheLeftColumnThenTheRightThenTextFilesExitWrapping) {
  Session session;
  forms::Form& menu = session.form(FormId::Chpar);
  // Check1 stands at both ends, so that eleven Tabs over the eleven stops also check the wrap back
  // to the start.
  const std::vector<std::string> order{"Check1", "Check2",   "Check3",   "Check4",
                                       "Check5", "Check6",   "Check7",   "Check8",
                                       "Check9", "Command1", "Command2", "Check1"};
  ASSERT_NE(menu.focused(), nullptr);
  EXPECT_EQ(menu.focused()->name(), order[0]);
  for (std::size_t i = 1; i < order.size(); ++i) {
    session.press(Key::Tab);
    EXPECT_EQ(menu.focused()->name(), order[i]) << "after " << i << " Tabs";
  }
  // The test decrements before the body runs, so i goes from 10 down to 0. Focus is on the closing
  // Check1 at this point, and the first press must therefore already wrap to Command2.
  for (std::size_t i = order.size() - 1; i-- > 0;) {
    session.press(Key::BackTab);
    EXPECT_EQ(menu.focused()->name(), order[i]);
  }
  session.press(Key::BackTab);
  EXPECT_EQ(menu.focused()->name(), "Command2") << "Shift+Tab wraps too";
}

TEST(Menu, ArrowKeysMoveAlongTheChoicesToo) {
  Session session;
  forms::Form& menu = session.form(FormId::Chpar);
  session.press(Key::Down, 4);
  EXPECT_EQ(menu.focused()->name(), "Check5");
  session.press(Key::Up);
  EXPECT_EQ(menu.focused()->name(), "Check4");
}

// ---------------------------------------------------------------------------------------------

void PrintTo(const Choice& c, std::ostream* os) { *os << c.check; }

// Carries no state; each row of the table becomes one instance of the tests below.
class MenuChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(MenuChoice, ClickShowsItsScreenOverTheMenuAndFlipsTheMark) {
  Session session;
  const Choice& choice = GetParam();
  forms::CheckBox& box = session.form(FormId::Chpar).check_box(choice.check);
  ASSERT_FALSE(box.checked);

  session.click(FormId::Chpar, choice.check);
  EXPECT_EQ(session.active(), &session.form(choice.shows));
  EXPECT_TRUE(session.shown(FormId::Chpar)) << "the menu stays beneath";
  EXPECT_TRUE(box.checked);

  // Back on the menu, as the screen's own RETURN leaves it: a second click unmarks and still
  // shows the screen.
  session.screens().hide(choice.shows);
  // Without the menu in front again, the second click would not show that a marked choice still
  // opens its screen.
  ASSERT_EQ(session.active(), &session.form(FormId::Chpar));
  session.click(FormId::Chpar, choice.check);
  EXPECT_EQ(session.active(), &session.form(choice.shows));
  EXPECT_FALSE(box.checked);
  EXPECT_TRUE(session.program().file.is_open());
}

TEST_P(MenuChoice, SpaceOnTheFocusedChoiceDoesWhatAClickDoes) {
  Session session;
  const Choice& choice = GetParam();
  forms::Form& menu = session.form(FormId::Chpar);
  // Bounded by the number of Tab stops: a full round without finding the name ends the loop and
  // fails the assertion below instead of running forever.
  for (int step = 0; step < 11 && menu.focused()->name() != choice.check; ++step)
    session.press(Key::Tab);
  ASSERT_EQ(menu.focused()->name(), choice.check);
  session.type(" ");
  EXPECT_EQ(session.active(), &session.form(choice.shows));
  EXPECT_TRUE(menu.check_box(choice.check).checked);
  // Only the chosen one is marked.
  int marked = 0;
  for (bool mark : Marks(session)) marked += mark ? 1 : 0;
  EXPECT_EQ(marked, 1);
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<Choice>& test) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and the control names satisfy that.
                           return std::string(test.param.check);
                         });

// ---------------------------------------------------------------------------------------------

TEST(Menu, FilesClosesTheFileAndUncoversTheStartScreen) {
  Session session;
  const std::string before = session.bytes();
  session.click(FormId::Chpar, "Command1");
  EXPECT_FALSE(session.program().file.is_open());
  EXPECT_FALSE(session.shown(FormId::Chpar));
  EXPECT_EQ(session.active(), &session.form(FormId::Testform));
  // Row 4 held the menu's caption, so finding the title there shows that the start screen is
  // really drawn again.
  EXPECT_NE(session.row(4).find(" VELDANOR 2.2 "), std::string::npos);
  EXPECT_EQ(session.bytes(), before) << "FILES writes nothing";
}

// Engs is one column narrower than the menu: a press on that column brings the menu up over
// it, and FILES there must not leave Engs standing over the start screen with no file open.
TEST(Menu, FilesOverAShownEnginesScreenTakesTheScreenAwayToo) {
  Session session;
  const std::string before = session.bytes();
  session.click(FormId::Chpar, "Check1");
  ASSERT_EQ(session.active(), &session.form(FormId::Engs));
  // Column 70 is 8 of margin, the left frame cell and 61 inside, counted from 0.
  session.click(10, 70);  // the menu's right frame, beside Engs
  ASSERT_EQ(session.active(), &session.form(FormId::Chpar));
  // The menu must be in front with Engs still shown beneath it; had the press closed Engs, FILES
  // would have nothing to take away.
  ASSERT_TRUE(session.shown(FormId::Engs));

  session.click(FormId::Chpar, "Command1");  // FILES
  EXPECT_FALSE(session.program().file.is_open());
  EXPECT_FALSE(session.shown(FormId::Engs));
  // Comparing the whole stack also rules out any other form left over.
  EXPECT_EQ(session.app().stack(), std::vector<forms::Form*>{&session.form(FormId::Testform)});
  // Typing goes to the start screen now, not into a screen of a closed file.
  session.type("5");
  EXPECT_EQ(session.bytes(), before);

  // The next open shows the menu, and Engs reads the file again.
  session.press(Key::Home);
  session.press(Key::Enter);
  ASSERT_TRUE(session.program().file.is_open());
  session.click(FormId::Chpar, "Check1");
  EXPECT_EQ(session.active(), &session.form(FormId::Engs));
  // The expected caption comes from the saved bytes: the word at offset 4 selects the shift, the
  // shift gives the place of the engine count, and the word there is turned into text.
  EXPECT_EQ(session.form(FormId::Engs).label("Label9").caption,
            air::WordToText(testing::WordAt(
                before, offsets::kEngineCount.at(offsets::ShiftFor(testing::WordAt(before, 4))))));
}

TEST(Menu, MarksAndFocusSurviveFilesAndTheNextOpen) {
  Session session;
  session.click(FormId::Chpar, "Check1");
  session.screens().hide(FormId::Engs);
  session.click(FormId::Chpar, "Check3");
  session.screens().hide(FormId::thst);
  session.click(FormId::Chpar, "Check8");
  session.screens().hide(FormId::Cols);
  session.click(FormId::Chpar, "Check1");
  session.screens().hide(FormId::Engs);
  // Check1 was clicked twice and is unmarked again; Check3 and Check8 were clicked once, hence
  // true at indexes 2 and 7.
  const std::vector<bool> marks{false, false, true, false, false, false, false, true, false};
  ASSERT_EQ(Marks(session), marks);

  session.click(FormId::Chpar, "Command1");  // FILES
  ASSERT_FALSE(session.program().file.is_open());
  ASSERT_EQ(session.active(), &session.form(FormId::Testform));

  // Open the file again from the start screen, by keyboard.
  session.press(Key::Down);
  session.press(Key::Enter);
  ASSERT_EQ(session.active(), &session.form(FormId::Chpar));
  EXPECT_TRUE(session.program().file.is_open());
  EXPECT_EQ(Marks(session), marks);
  // FILES was the last control used on the menu, so focus returns there and not to Check1.
  EXPECT_EQ(session.form(FormId::Chpar).focused()->name(), "Command1");
  // The kept mark must be drawn too, not merely stored: Check3 shows its X while Check7, on the
  // same row, stays blank.
  EXPECT_EQ(session.row(12), Repeat(" ", 8) + "║ " + PadTo("[X] Thrust (Jets)", 24) +
                                 Repeat(" ", 11) + PadTo("[ ] Maneuvering", 24) + " ║" +
                                 Repeat(" ", 9));
}

TEST(Menu, ExitEndsTheProgramWithStatusZero) {
  Session session;
  // The program ends by way of a ProgramExit, which expect_exit hands back for inspection.
  app::ProgramExit exit = session.expect_exit([&] { session.click(FormId::Chpar, "Command2"); });
  EXPECT_EQ(exit.status, 0);
  EXPECT_EQ(exit.message, "");
}

TEST(Menu, EnterOnExitEndsTheProgramToo) {
  Session session;
  // Focus starts on the first stop, so one step back wraps to EXIT, the last.
  session.press(Key::BackTab);
  ASSERT_EQ(session.form(FormId::Chpar).focused()->name(), "Command2");
  app::ProgramExit exit = session.expect_exit([&] { session.press(Key::Enter); });
  EXPECT_EQ(exit.status, 0);
}

}  // namespace
}  // namespace veldanor
