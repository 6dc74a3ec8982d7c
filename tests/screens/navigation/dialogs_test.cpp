// The backup dialogs, the keyboard help and the feedback screen, opened over the start screen
// of a headless run with no file open.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.hpp"
#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using forms::Key;
using screens::FormId;
using testing::TempDir;

using testing::StartRun;

// The start screen's button by keyboard, as Label8 tells the user: focus on it, then Enter.
// Returns the start screen as the user left it, just before Enter.
std::string OpenFromStart(StartRun& run, std::string_view button) {
  forms::Form& start = run.form(FormId::Testform);
  start.focus(start.control(button));
  std::string before = run.compose().text();
  run.press(Key::Enter);
  return before;
}

std::string Padded(std::string_view text, int width) {
  std::string row(text);
  row.resize(static_cast<std::size_t>(width), ' ');
  return row;
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// ---------------------------------------------------------------------------------------------
// Where each button leads: the forms shown afterwards, bottom first (the last is the active
// one), and, for a way back, the start screen exactly as it was before the dialog opened.

struct Step {
  FormId form;
  const char* control;
};

struct WayCase {
  const char* name;
  const char* start_button;  // COPY FILES, KBD HELP or "*"
  FormId opened;
  std::vector<Step> steps;
  std::vector<FormId> shown_after;
};

const WayCase kWays[] = {
    {"YES",
     "Command2",
     FormId::Chcop,
     {{FormId::Chcop, "Command1"}},
     {FormId::Testform, FormId::copy}},
    {"NO", "Command2", FormId::Chcop, {{FormId::Chcop, "Command2"}}, {FormId::Testform}},
    {"COPY",
     "Command2",
     FormId::Chcop,
     {{FormId::Chcop, "Command1"}, {FormId::copy, "Command1"}},
     {FormId::Testform, FormId::Made}},
    {"CANCEL",
     "Command2",
     FormId::Chcop,
     {{FormId::Chcop, "Command1"}, {FormId::copy, "Command2"}},
     {FormId::Testform}},
    {"OK on the notice",
     "Command2",
     FormId::Chcop,
     {{FormId::Chcop, "Command1"}, {FormId::copy, "Command1"}, {FormId::Made, "Command1"}},
     {FormId::Testform}},
    {"OK on the keyboard help",
     "Command4",
     FormId::Kbdhlp,
     {{FormId::Kbdhlp, "Command1"}},
     {FormId::Testform}},
    {"OK on the feedback screen",
     "Command3",
     FormId::Ad,
     {{FormId::Ad, "Command1"}},
     {FormId::Testform}},
};

TEST(DialogWays, EachButtonLeadsWhereItShould) {
  for (const WayCase& way : kWays) {
    SCOPED_TRACE(way.name);
    StartRun run;
    const std::string start_screen = OpenFromStart(run, way.start_button);
    ASSERT_EQ(run.stack(), (std::vector<FormId>{FormId::Testform, way.opened}));
    for (const Step& step : way.steps) run.click(step.form, step.control);
    EXPECT_EQ(run.stack(), way.shown_after);
    EXPECT_TRUE(run.shown_outside().empty());
    if (way.shown_after.size() == 1) {
      EXPECT_EQ(run.compose().text(), start_screen);
    }
  }
}

// The same ways by keyboard: each dialog's Tab order holds only its own buttons, the first
// button has the focus, and Enter presses the focused one.
TEST(DialogWays, KeyboardReachesOnlyTheDialogsButtons) {
  StartRun run;
  const std::string start_screen = OpenFromStart(run, "Command2");
  forms::Form& chcop = run.form(FormId::Chcop);
  EXPECT_EQ(chcop.focused(), &chcop.control("Command1"));
  run.press(Key::Tab);
  EXPECT_EQ(chcop.focused(), &chcop.control("Command2"));
  run.press(Key::Tab);
  EXPECT_EQ(chcop.focused(), &chcop.control("Command1"));
  run.press(Key::Enter);  // YES
  EXPECT_EQ(run.stack(), (std::vector<FormId>{FormId::Testform, FormId::copy}));

  forms::Form& copy = run.form(FormId::copy);
  EXPECT_EQ(copy.focused(), &copy.control("Command1"));
  run.press(Key::BackTab);
  EXPECT_EQ(copy.focused(), &copy.control("Command2"));
  run.press(Key::Enter);  // CANCEL
  EXPECT_EQ(run.stack(), (std::vector<FormId>{FormId::Testform}));
  EXPECT_EQ(run.compose().text(), start_screen);
}

TEST(DialogWays, EnterOnTheFocusedOkClosesEitherHelpScreen) {
  const struct {
    const char* start_button;
    FormId help;
  } kHelps[] = {{"Command4", FormId::Kbdhlp}, {"Command3", FormId::Ad}};
  for (const auto& [start_button, help] : kHelps) {
    SCOPED_TRACE(start_button);
    StartRun run;
    const std::string start_screen = OpenFromStart(run, start_button);
    ASSERT_TRUE(run.shown(help));
    forms::Form& form = run.form(help);
    ASSERT_EQ(form.focused(), &form.control("Command1"));
    run.press(Key::Tab);  // OK is the only tab stop: the focus stays on it
    EXPECT_EQ(form.focused(), &form.control("Command1"));
    run.press(Key::Enter);
    EXPECT_FALSE(run.shown(help));
    EXPECT_EQ(run.compose().text(), start_screen);
  }
}

TEST(DialogWays, HelpShownAgainIsUnchanged) {
  StartRun run;
  run.screens().show(FormId::Kbdhlp);
  const std::string first = run.compose().text();
  run.click(FormId::Kbdhlp, "Command1");
  run.screens().show(FormId::Kbdhlp);
  EXPECT_EQ(run.compose().text(), first);
}

// ---------------------------------------------------------------------------------------------
// The forms as drawn: every label row inside the frame, compared whole.

struct DrawnRow {
  int inside_row;
  std::string text;
};

void ExpectRows(StartRun& run, FormId id, const std::vector<DrawnRow>& rows) {
  const int width = run.form(id).width - 2;
  for (const DrawnRow& row : rows) {
    SCOPED_TRACE("inside row " + std::to_string(row.inside_row));
    EXPECT_EQ(run.inside(id, row.inside_row), Padded(row.text, width));
  }
}

TEST(DialogRows, KeyboardHelpWrapsItsTwoLongLabels) {
  StartRun run;
  run.screens().show(FormId::Kbdhlp);
  ExpectRows(run, FormId::Kbdhlp,
             {
                 {0, ""},
                 {1, " If you don't have or don't use a mouse, the keyboard may be"},
                 {2, " " + Blanks(16) + "used in the following ways:"},
                 {3, ""},
                 {4, Blanks(8) + "UP/DOWN ARROWS - Use them to highlight the"},
                 {5, Blanks(8) + "correct file in black before pressing ENTER."},
                 {6, ""},
                 {7, "   TAB - Use it to move from one button or box to another."},
                 {8, Blanks(19) + "(SHIFT-TAB to back-up)"},
                 {9, ""},
                 {10, "     ENTER - Use it to choose a file or press a button."},
                 {11, ""},
                 {12, " SPACE - Use it to choose options preceded by brackets ([ ])."},
                 {16, "      (Press PRINT SCREEN to print these instructions.)"},
             });
  // The OK button, columns 27 to 32, on the middle of its three rows.
  EXPECT_NE(run.inside(FormId::Kbdhlp, 14, 27, 6).find("OK"), std::string::npos);
  // It covers the start screen wholly, one row beyond it above and below.
  const forms::Form& kbd = run.form(FormId::Kbdhlp);
  const forms::Form& start = run.form(FormId::Testform);
  EXPECT_TRUE(kbd.row < start.row && kbd.row + kbd.height > start.row + start.height &&
              kbd.col <= start.col && kbd.col + kbd.width >= start.col + start.width);
  EXPECT_NE(run.compose().row_text(kbd.row).find("KEYBOARD HELP"), std::string::npos);
}

TEST(DialogRows, FeedbackScreenNamesTheProject) {
  StartRun run;
  run.screens().show(FormId::Ad);
  ExpectRows(run, FormId::Ad,
             {
                 {0, ""},
                 {1, Blanks(10) + "DON'T BE AFRAID TO"},
                 {2, Blanks(7) + "TELL ME IF YOU LIKE THIS!"},
                 {3, Blanks(8) + "(or offer suggestions)"},
                 {4, ""},
                 {5, Blanks(7) + "Write to the Veldanor team:"},
                 {6, Blanks(19) + "see README.md"},
                 {7, ""},
             });
}

TEST(DialogRows, QuestionAndReminderReadTopToBottom) {
  StartRun run;
  run.screens().show(FormId::Chcop);
  ExpectRows(run, FormId::Chcop,
             {
                 {0, ""},
                 {1, "    Would you like"},
                 {2, "    to make copies"},
                 {3, "     of all your"},
                 {4, "     .AIR files,"},
                 {5, "    each with the"},
                 {6, "        .OLD"},
                 {7, "      extension?"},
                 {8, ""},
                 {14, ""},
             });
  run.click(FormId::Chcop, "Command1");
  ExpectRows(run, FormId::copy,
             {
                 {0, "  Please make sure"},
                 {1, "   you are in the"},
                 {2, "      correct"},
                 {3, "    subdirectory"},
                 {4, "     (look left)"},
                 {5, "   before copying."},
                 {6, ""},
                 {10, ""},
                 {11, " Press CANCEL to go"},
                 {12, "   back and change"},
                 {13, "    subdirectory."},
                 {14, ""},
             });
}

TEST(DialogRows, NoticeStandsOverTheStartScreen) {
  StartRun run;
  run.screens().show(FormId::Chcop);
  run.click(FormId::Chcop, "Command1");
  run.click(FormId::copy, "Command1");  // an empty directory: nothing to copy
  ExpectRows(run, FormId::Made,
             {
                 {0, Blanks(6) + "COPIES MADE!"},
                 {1, ""},
                 {5, ""},
                 {6, "   Press OK to continue"},
             });
  const forms::Form& made = run.form(FormId::Made);
  const forms::Screen screen = run.compose();
  EXPECT_EQ(screen.at(made.row + 1, made.col + 1 + 6).colours, (forms::Colours{7, 4}));
}

}  // namespace
}  // namespace veldanor
