#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "forms/application.hpp"
#include "forms/form.hpp"
#include "forms/text_layout.hpp"

namespace veldanor::forms {
namespace {

using namespace std::chrono_literals;

constexpr FormSpec kDialog{"Dialog", "DIALOG", "Hello", 2, 4, 10, 30, {3, 0}};
constexpr ControlSpec kDialogControls[] = {
    {ControlKind::TextBox, "Text1", 0, 1, 3, 10, {3, 0}, "", 2},
    {ControlKind::Button, "Command1", 4, 1, 3, 8, {9, 0}, "OK", 0},
    {ControlKind::Label, "Label1", 7, 1, 1, 12, {3, 4}, "a label", 1},
    {ControlKind::CheckBox, "Check1", 0, 14, 1, 12, {1, 7}, "Choice", 1},
    {ControlKind::TextBox, "Text2", 4, 12, 4, 14, {7, 0}, "", 3, kMultiLine},
    {ControlKind::TextBox, "Text3", 7, 14, 1, 10, {7, 0}, "off", 4, kDisabled},
};

constexpr FormSpec kOther{"Other", "OTHER", "", 8, 20, 6, 20, {7, 0}};
constexpr ControlSpec kOtherControls[] = {
    {ControlKind::Button, "Command1", 1, 1, 3, 8, {3, 0}, "GO", 0},
};

struct Fixture : ::testing::Test {
  std::chrono::milliseconds now{100000};
  Application app{[this] { return now; }};
  Form dialog{kDialog, kDialogControls};
  Form other{kOther, kOtherControls};
  std::vector<std::string> log;

  Fixture() {
    app.add(dialog);
    app.add(other);
  }
  void press(Key key, int times = 1) {
    for (int i = 0; i < times; ++i) app.key(Press(key));
  }
  void type(std::string_view ascii) {
    for (char ch : ascii) app.key(Type(static_cast<unsigned char>(ch)));
  }
  std::string focused() { return app.active()->focused()->name(); }
};

TEST_F(Fixture, AssignmentRaisesChangeInsideItOnlyForADifferentText) {
  TextBox& box = dialog.text_box("Text1");
  box.on_change = [&] { log.push_back("change:" + box.text()); };
  box.set_text("12");
  log.push_back("after");
  box.set_text("12");
  box.set_text_quietly("34");
  EXPECT_EQ(log, (std::vector<std::string>{"change:12", "after"}));
  EXPECT_EQ(box.text(), "34");
}

TEST_F(Fixture, LoadRunsOnceAndLaterShowingsRunShowAgain) {
  dialog.on_load = [&] { log.push_back("load"); };
  dialog.on_show_again = [&] { log.push_back("again"); };
  dialog.on_activate = [&] { log.push_back("active"); };
  app.show(dialog);
  app.show(other);
  app.hide(other);  // uncovers the dialog
  app.hide(dialog);
  app.show(dialog);
  EXPECT_EQ(log, (std::vector<std::string>{"load", "active", "active", "again", "active"}));
  EXPECT_TRUE(dialog.loaded());
}

TEST_F(Fixture, ShowStacksFormsAndHideUncoversTheOneBeneath) {
  app.show(dialog);
  app.show(other);
  EXPECT_EQ(app.active(), &other);
  app.show(dialog);  // a shown form comes to the front again
  EXPECT_EQ(app.active(), &dialog);
  EXPECT_EQ(app.stack(), (std::vector<Form*>{&other, &dialog}));
  app.hide(dialog);
  EXPECT_EQ(app.active(), &other);
  EXPECT_FALSE(app.shown(dialog));
}

TEST_F(Fixture, TabVisitsEnabledStopsByTabIndexAndWraps) {
  app.show(dialog);
  EXPECT_EQ(focused(), "Command1");  // TabIndex 0 holds the focus first
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    press(Key::Tab);
    seen.push_back(focused());
  }
  // Labels are no tab stops and the disabled box is skipped.
  EXPECT_EQ(seen, (std::vector<std::string>{"Check1", "Text1", "Text2", "Command1", "Check1"}));
  press(Key::BackTab, 2);
  EXPECT_EQ(focused(), "Text2");
}

TEST_F(Fixture, ArrowsMoveTheFocusOnlyFromButtonsAndCheckBoxes) {
  app.show(dialog);
  press(Key::Down);
  EXPECT_EQ(focused(), "Check1");
  press(Key::Right);
  EXPECT_EQ(focused(), "Text1");
  press(Key::Right);  // the text box uses the arrow itself
  EXPECT_EQ(focused(), "Text1");
}

TEST_F(Fixture, SpaceAndEnterClickButtonsAndFlipCheckBoxes) {
  int clicks = 0;
  dialog.button("Command1").on_click = [&] { ++clicks; };
  CheckBox& check = dialog.check_box("Check1");
  check.on_click = [&] { log.push_back(check.checked ? "marked" : "unmarked"); };
  app.show(dialog);
  type(" ");
  press(Key::Enter);
  EXPECT_EQ(clicks, 2);
  press(Key::Tab);
  type("  ");
  press(Key::Enter, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"marked", "unmarked", "marked", "unmarked"}));
}

// Esc presses the form's cancel button wherever the focus is, and only a shown, enabled one;
// a form without one, or a focused control that takes Esc itself, keeps it.
TEST(CancelButton, EscPressesItFromAnyControl) {
  constexpr FormSpec kSpec{"Ask", "ASK", "", 0, 0, 12, 40, {7, 0}};
  constexpr ControlSpec kControls[] = {
      {ControlKind::TextBox, "Text1", 0, 1, 3, 10, {3, 0}, "", 0},
      {ControlKind::Button, "Command1", 4, 1, 3, 8, {3, 0}, "YES", 1},
      {ControlKind::Button, "Command2", 4, 12, 3, 8, {4, 0}, "NO", 2, kCancel},
      {ControlKind::CheckBox, "Check1", 8, 1, 1, 12, {7, 0}, "Choice", 3},
  };
  Application app;
  Form form{kSpec, kControls};
  app.add(form);
  app.show(form);
  std::vector<std::string> log;
  form.button("Command1").on_click = [&] { log.push_back("yes"); };
  form.button("Command2").on_click = [&] { log.push_back("no"); };
  for (const char* focus : {"Text1", "Command1", "Command2", "Check1"}) {
    form.focus(form.control(focus));
    app.key(Press(Key::Escape));
    EXPECT_EQ(form.focused()->name(), focus) << "Esc moved the focus";
  }
  EXPECT_EQ(log, (std::vector<std::string>{"no", "no", "no", "no"}));
  EXPECT_FALSE(form.check_box("Check1").checked);
  form.button("Command2").enabled = false;
  app.key(Press(Key::Escape));
  form.button("Command2").enabled = true;
  form.button("Command2").visible = false;
  app.key(Press(Key::Escape));
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(Fixture, EscDoesNothingOnAFormWithoutACancelButton) {
  dialog.button("Command1").on_click = [&] { log.push_back("ok"); };
  app.show(dialog);
  for (int i = 0; i < 4; ++i) {
    press(Key::Escape);
    press(Key::Tab);
  }
  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_EQ(dialog.text_box("Text1").text(), "");
}

// F1 shows the key summary until the next key, which takes it away and still acts; F1 again
// only takes it away. It outlasts a message's time, and a later message replaces it.
TEST_F(Fixture, HelpShowsTheKeySummaryUntilTheNextKey) {
  app.key_summary = "Tab:move";
  app.show(dialog);
  press(Key::Help);
  EXPECT_EQ(app.message(), "Tab:move");
  now += kMessageTime * 10;
  EXPECT_EQ(app.message(), "Tab:move");
  press(Key::Help);
  EXPECT_EQ(app.message(), "");
  EXPECT_EQ(focused(), "Command1");
  press(Key::Help);
  press(Key::Tab);
  EXPECT_EQ(app.message(), "");
  EXPECT_EQ(focused(), "Check1");  // the key that took it away did its work
  press(Key::Help);
  app.tell("undone: x");
  now += kMessageTime;
  EXPECT_EQ(app.message(), "");  // the summary does not come back after the message
}

TEST_F(Fixture, MouseFocusesAndClicksControlsOfTheActiveForm) {
  int label_clicks = 0;
  dialog.label("Label1").on_click = [&] { ++label_clicks; };
  app.show(dialog);
  // Text1 is at inside row 0, col 1: screen row 3 + 1, col 5 + 1.
  app.mouse_press(2 + 1 + 1, 4 + 1 + 3);
  EXPECT_EQ(focused(), "Text1");
  app.mouse_press(2 + 1 + 7, 4 + 1 + 2);  // the label takes no focus but is clicked
  EXPECT_EQ(label_clicks, 1);
  EXPECT_EQ(focused(), "Text1");
  app.mouse_press(0, 0);  // nothing there
  EXPECT_EQ(app.active(), &dialog);
}

TEST_F(Fixture, AClickOnAnotherShownFormMakesItActive) {
  int go = 0;
  other.button("Command1").on_click = [&] { ++go; };
  app.show(other);
  app.show(dialog);  // covers the other form in part
  // The other form's button (screen rows 9-11, cols 21-28) lies partly under the dialog
  // (rows 2-11, cols 4-33); its frame's bottom row 13 is uncovered.
  app.mouse_press(13, 30);
  EXPECT_EQ(app.active(), &other);
  EXPECT_EQ(go, 0);
}

TEST_F(Fixture, InsertTogglesOneModeForEveryBox) {
  app.show(dialog);
  EXPECT_TRUE(app.insert_mode());
  press(Key::Insert);
  EXPECT_FALSE(app.insert_mode());
  Screen screen;
  press(Key::Tab, 2);  // Text1
  app.compose(screen);
  EXPECT_EQ(screen.cursor.shape, CursorShape::Block);
  press(Key::Insert);
  app.compose(screen);
  EXPECT_EQ(screen.cursor.shape, CursorShape::Underline);
}

TEST_F(Fixture, ComposedScreenShowsFramesCaptionsAndTheOverlap) {
  app.show(other);
  app.show(dialog);
  Screen screen;
  app.compose(screen);
  // The active dialog: double frame with its caption centred on the top line.
  EXPECT_EQ(screen.row_text(2, 4, 30), "╔══════════ Hello ═══════════╗");
  // Row 11 is the dialog's bottom edge; the inactive form beneath shows to its right.
  EXPECT_EQ(screen.row_text(11, 4, 36), "╚════════════════════════════╝     │");
  EXPECT_EQ(screen.row_text(13, 20, 20), "└──────────────────┘");
}

// Captions are UTF-8, as all program text: each character takes one cell, and rows are
// wrapped and captions centred by characters, not bytes.
TEST(Captions, AreUtf8AndTakeOneCellACharacter) {
  constexpr FormSpec kForm{"Utf8", "UTF8", "Größe", 0, 0, 8, 24, {3, 0}};
  constexpr ControlSpec kControls[] = {
      {ControlKind::Label, "Label1", 0, 1, 2, 10, {3, 0}, "Öl über ½ Tank", 2},
      {ControlKind::Button, "Command1", 2, 1, 3, 10, {3, 0}, "Zurück", 1},
      {ControlKind::CheckBox, "Check1", 5, 1, 1, 12, {3, 0}, "Flügel", 0},
  };
  Application app{[] { return std::chrono::milliseconds{0}; }};
  Form form{kForm, kControls};
  app.add(form);
  app.show(form);
  Screen screen;
  app.compose(screen);
  const std::string expected[] = {
      "╔═══════ Größe ════════╗",  //
      "║ Öl über ½            ║",  //
      "║ Tank                 ║",  //
      "║ ┌────────┐           ║",  //
      "║ │ Zurück │           ║",  //
      "║ └────────┘           ║",  //
      "║ [ ] Flügel           ║",  //
      "╚══════════════════════╝",
  };
  for (int r = 0; r < 8; ++r) EXPECT_EQ(screen.row_text(r, 0, 24), expected[r]) << "row " << r;
}

using Cells = std::set<std::pair<int, int>>;

Cells FocusFrameCells(const Screen& screen) {
  Cells marked;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      if (screen.at(r, c).focus_frame) marked.insert({r, c});
  return marked;
}

Cells Border(int top, int left, int height, int width) {
  Cells border;
  for (int r = top; r < top + height; ++r)
    for (int c = left; c < left + width; ++c)
      if (r == top || r == top + height - 1 || c == left || c == left + width - 1)
        border.insert({r, c});
  return border;
}

Cells Without(Cells cells, const Cells& covered) {
  for (const auto& cell : covered) cells.erase(cell);
  return cells;
}

// The focus mark travels with the focus and lies on the focused control's frame only, so that a
// terminal that cannot draw double lines still shows which control has the focus.
TEST_F(Fixture, TheFocusedControlsFrameAloneCarriesTheFocusMark) {
  struct Stop {
    const char* name;
    Cells frame;  // on the screen: the dialog's inside begins at row 3, column 5
  };
  // Text3, drawn after Text2, covers part of its bottom line, which takes the mark there.
  const Stop stops[] = {
      {"Command1", Border(3 + 4, 5 + 1, 3, 8)},
      {"Check1", {}},  // a check box has no frame; its colours show the focus
      {"Text1", Border(3 + 0, 5 + 1, 3, 10)},
      {"Text2", Without(Border(3 + 4, 5 + 12, 4, 14), Border(3 + 7, 5 + 14, 1, 10))},
  };
  app.show(dialog);
  for (const Stop& stop : stops) {
    ASSERT_EQ(focused(), stop.name);
    Screen screen;
    app.compose(screen);
    EXPECT_EQ(FocusFrameCells(screen), stop.frame) << stop.name;
    press(Key::Tab);
  }
}

// The wheel scrolls a multi-line box under the pointer, of a form behind the active one too,
// and moves neither the focus nor the forms; the cursor, scrolled out of sight, is not drawn
// anywhere, and the next key brings its row back into view.
TEST_F(Fixture, TheWheelScrollsAMultiLineBoxAndAKeyBringsTheCursorBack) {
  TextBox& box = dialog.text_box("Text2");
  box.set_text_quietly("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8");
  app.show(dialog);
  dialog.focus(box);
  // The box's two inside rows are the screen's rows 8 and 9 from column 18.
  const auto shown = [this] {
    Screen screen;
    app.compose(screen);
    return screen.row_text(8, 18, 2) + "," + screen.row_text(9, 18, 2);
  };
  const auto cursor = [this] {
    Screen screen;
    app.compose(screen);
    return screen.cursor;
  };
  EXPECT_EQ(shown(), "l1,l2");
  EXPECT_EQ(cursor(), (Cursor{8, 18, CursorShape::Underline}));

  const struct {
    int notches;
    std::string rows;
  } turns[] = {{1, "l4,l5"}, {1, "l7,l8"}, {1, "l7,l8"}, {-1, "l4,l5"}};
  for (const auto& turn : turns) {
    app.mouse_wheel(8, 18, turn.notches);
    EXPECT_EQ(shown(), turn.rows) << turn.notches;
    EXPECT_EQ(cursor().shape, CursorShape::Hidden) << turn.rows;
  }
  press(Key::Right);
  EXPECT_EQ(shown(), "l1,l2");
  EXPECT_EQ(cursor(), (Cursor{8, 19, CursorShape::Underline}));

  // Behind another form: the box scrolls, and the other form stays in front with its focus.
  app.show(other);
  app.mouse_wheel(8, 18, 1);
  EXPECT_EQ(app.active(), &other);
  EXPECT_EQ(dialog.focused(), &box);
  EXPECT_EQ(shown(), "l4,l5");
  EXPECT_EQ(box.cursor_pos(), 1u);
  EXPECT_EQ(box.text(), "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8");
}

TEST_F(Fixture, TheWheelLeavesOneLineBoxesAndOtherControlsAlone) {
  TextBox& box = dialog.text_box("Text1");
  box.set_text_quietly("a long line of text");
  app.show(dialog);
  const auto composed = [this] {
    Screen screen;
    app.compose(screen);
    return screen.text();
  };
  const std::string before = composed();
  for (const int notches : {1, -1, 3}) {
    app.mouse_wheel(4, 7, notches);    // Text1
    app.mouse_wheel(7, 7, notches);    // Command1
    app.mouse_wheel(2, 10, notches);   // the caption
    app.mouse_wheel(40, 90, notches);  // off the screen
  }
  EXPECT_EQ(composed(), before);
  EXPECT_EQ(focused(), "Command1");
}

TEST_F(Fixture, AFormBehindTheActiveOneShowsNoFocusMark) {
  app.show(dialog);
  app.show(other);  // its button has the focus; the dialog's Command1 keeps its own
  Screen screen;
  app.compose(screen);
  EXPECT_EQ(FocusFrameCells(screen), Border(9 + 1, 21 + 1, 3, 8));
  EXPECT_EQ(dialog.focused()->name(), "Command1");
}

}  // namespace
}  // namespace veldanor::forms
