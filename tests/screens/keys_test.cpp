// The keys that the forms themselves do not use, headless over the whole program: Esc as the
// way back of each screen, Enter on a check box, F1's key summary and Ctrl+U, each checked
// against what the screen's own button or key does in a second run.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/status_line.hpp"
#include "forms/status_line.hpp"
#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"

namespace veldanor {
namespace {

namespace offsets = testing::offsets;
using forms::Key;
using screens::FormId;
using testing::Session;
using testing::StartRun;

struct Click {
  FormId form;
  const char* control;
};

// A screen reached by clicks from the menu (with a file open) or from the start screen, and
// the button that Esc stands for there.
struct EscapeCase {
  const char* name;
  bool file_open;
  std::vector<Click> reach;
  Click button;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

const EscapeCase kEscapeCases[] = {
    {"Engs", true, {{FormId::Chpar, "Check1"}}, {FormId::Engs, "Command1"}},
    {"Hpwr", true, {{FormId::Chpar, "Check2"}}, {FormId::Hpwr, "Command1"}},
    {"thst", true, {{FormId::Chpar, "Check3"}}, {FormId::thst, "Command1"}},
    {"Fuel", true, {{FormId::Chpar, "Check4"}}, {FormId::Fuel, "Command1"}},
    {"Acpr", true, {{FormId::Chpar, "Check5"}}, {FormId::Acpr, "Command1"}},
    {"Cosu", true, {{FormId::Chpar, "Check6"}}, {FormId::Cosu, "Command1"}},
    {"Manu", true, {{FormId::Chpar, "Check7"}}, {FormId::Manu, "Command1"}},
    {"Cols", true, {{FormId::Chpar, "Check8"}}, {FormId::Cols, "Command1"}},
    {"a colour form",
     true,
     {{FormId::Chpar, "Check8"}, {FormId::Cols, "Check1"}},
     {FormId::D9, "Command1"}},
    {"text", true, {{FormId::Chpar, "Check9"}}, {FormId::text, "Command1"}},
    {"a description editor",
     true,
     {{FormId::Chpar, "Check9"}, {FormId::text, "Check2"}},
     {FormId::le5a, "Command1"}},
    {"the text help",
     true,
     {{FormId::Chpar, "Check9"}, {FormId::text, "Command3"}},
     {FormId::Thelp, "Command1"}},
    {"the keyboard help", false, {{FormId::Testform, "Command4"}}, {FormId::Kbdhlp, "Command1"}},
    {"the feedback form", false, {{FormId::Testform, "Command3"}}, {FormId::Ad, "Command1"}},
    {"the first backup question",
     false,
     {{FormId::Testform, "Command2"}},
     {FormId::Chcop, "Command2"}},
    {"the second backup question",
     false,
     {{FormId::Testform, "Command2"}, {FormId::Chcop, "Command1"}},
     {FormId::copy, "Command2"}},
    {"the backup's notice",
     false,
     {{FormId::Testform, "Command2"}, {FormId::Chcop, "Command1"}, {FormId::copy, "Command1"}},
     {FormId::Made, "Command1"}},
};

// What a run ends up as: its forms, bottom first, the file's bytes and the directory's names
// (a backup that ran shows there).
struct Outcome {
  std::vector<FormId> stack;
  std::string bytes;
  std::set<std::string> names;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "forms";
  for (const FormId id : outcome.stack) *out << " " << static_cast<int>(id);
  *out << ", " << outcome.bytes.size() << " bytes, names";
  for (const std::string& name : outcome.names) *out << " " << name;
}

std::set<std::string> Names(const testing::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

template <typename Run>
Outcome Reach(Run& run, const EscapeCase& c, const std::function<void(Run&)>& last) {
  // A backup that ran leaves its copy of this file behind.
  if constexpr (std::is_same_v<Run, StartRun>) std::ofstream(run.dir().file("A.AIR")) << "plane";
  for (const Click& click : c.reach) run.click(click.form, click.control);
  EXPECT_EQ(run.active(), &run.form(c.button.form)) << "the case's screen is not in front";
  last(run);
  Outcome outcome{run.stack(), {}, Names(run.dir())};
  if constexpr (std::is_same_v<Run, Session>) outcome.bytes = run.bytes();
  return outcome;
}

// One run after the other: a run makes its directory the current one while it lives.
template <typename Run>
void ExpectEscapeIsTheButton(const EscapeCase& c) {
  Outcome by_button;
  {
    Run clicked;
    by_button =
        Reach<Run>(clicked, c, [&c](Run& run) { run.click(c.button.form, c.button.control); });
  }
  Run escaped;
  const Outcome by_escape = Reach<Run>(escaped, c, [](Run& run) { run.press(Key::Escape); });
  EXPECT_EQ(by_escape, by_button);
  EXPECT_NE(by_escape.stack.back(), c.button.form) << "Esc left the screen in front";
  EXPECT_EQ(escaped.beeps(), 0);
}

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, DoesWhatTheScreensWayBackDoes) {
  const EscapeCase& c = GetParam();
  if (c.file_open) {
    ExpectEscapeIsTheButton<Session>(c);
  } else {
    ExpectEscapeIsTheButton<StartRun>(c);
  }
}

// Wherever the focus stands on the screen, a text box's included, Esc leaves it and writes
// nothing.
template <typename Run>
void ExpectEscapeFromEveryControl(const EscapeCase& c) {
  std::vector<std::string> stops;
  {
    Run probe;
    for (const Click& click : c.reach) probe.click(click.form, click.control);
    for (const auto& control : probe.form(c.button.form).controls())
      if (control->can_take_focus()) stops.push_back(control->name());
  }
  for (const std::string& stop : stops) {
    SCOPED_TRACE(stop);
    Run run;
    for (const Click& click : c.reach) run.click(click.form, click.control);
    forms::Form& form = run.form(c.button.form);
    form.focus(form.control(stop));
    const std::string before = testing::ReadFileIfAny(run.dir().file("TEST.AIR"));
    run.press(Key::Escape);
    EXPECT_FALSE(run.shown(c.button.form));
    EXPECT_EQ(testing::ReadFileIfAny(run.dir().file("TEST.AIR")), before);
  }
}

TEST_P(EscapeTest, ActsFromEveryControlThatTakesTheFocus) {
  const EscapeCase& c = GetParam();
  if (c.file_open) {
    ExpectEscapeFromEveryControl<Session>(c);
  } else {
    ExpectEscapeFromEveryControl<StartRun>(c);
  }
}

std::string EscapeName(const ::testing::TestParamInfo<EscapeCase>& info) {
  std::string name;
  for (const char ch : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeTest, ::testing::ValuesIn(kEscapeCases), EscapeName);

// Esc from every control of the form in front that can take the focus changes neither the
// forms shown nor the screen.
void ExpectEscapeChangesNothing(testing::HeadlessRun& run, FormId id) {
  const std::vector<FormId> stack = run.stack();
  forms::Form& form = run.form(id);
  for (const auto& control : form.controls()) {
    if (!control->can_take_focus()) continue;
    SCOPED_TRACE(control->name());
    form.focus(*control);
    const std::string screen = run.compose().text();
    run.press(Key::Escape);
    EXPECT_EQ(run.stack(), stack);
    EXPECT_EQ(run.compose().text(), screen);
  }
}

// The start screen and the menu have no way back: Esc changes nothing there, and opens and
// closes nothing.
TEST(Escape, DoesNothingOnTheStartScreenOrTheMenu) {
  {
    StartRun start;
    std::ofstream(start.dir().file("A.AIR")) << "plane";
    ExpectEscapeChangesNothing(start, FormId::Testform);
    EXPECT_FALSE(start.program().file.is_open());
  }
  Session session;
  const std::string bytes = session.bytes();
  ExpectEscapeChangesNothing(session, FormId::Chpar);
  EXPECT_EQ(session.bytes(), bytes);
  EXPECT_TRUE(session.program().file.is_open());
}

// ---------------------------------------------------------------------------------------------
// Enter on a focused check box chooses it as Space does: on the menu, the colour chooser and
// the description's plane chooser.

struct CheckBoxCase {
  std::vector<Click> reach;
  Click check;
};

TEST(EnterOnACheckBox, ChoosesItAsSpaceDoes) {
  const CheckBoxCase cases[] = {
      {{}, {FormId::Chpar, "Check1"}},
      {{}, {FormId::Chpar, "Check9"}},
      {{{FormId::Chpar, "Check8"}}, {FormId::Cols, "Check3"}},
      {{{FormId::Chpar, "Check9"}}, {FormId::text, "Check6"}},
  };
  for (const CheckBoxCase& c : cases) {
    SCOPED_TRACE(c.check.control);
    std::vector<FormId> after[2];
    for (const bool enter : {true, false}) {
      Session s;
      for (const Click& click : c.reach) s.click(click.form, click.control);
      forms::Form& form = s.form(c.check.form);
      form.focus(form.control(c.check.control));
      const std::vector<FormId> before = s.stack();
      if (enter) {
        s.press(Key::Enter);
      } else {
        s.type(" ");
      }
      EXPECT_NE(s.stack(), before);
      EXPECT_EQ(s.beeps(), 0);
      after[enter ? 0 : 1] = s.stack();
    }
    EXPECT_EQ(after[0], after[1]);
  }
}

// ---------------------------------------------------------------------------------------------
// F1: the key summary, whole on the status row.

TEST(KeySummary, NamesEveryKeyAndFitsTheStatusRow) {
  Session s;
  s.press(Key::Help);
  const forms::StatusLine line = app::StatusLineOf(s.program());
  const std::string& summary = line.message;
  for (const char* key : {"Tab", "S-Tab", "Spc", "Enter", "Esc", "^_", "^Y", "^U", "Ins", "^C"})
    EXPECT_NE(summary.find(key), std::string::npos) << key << " in " << summary;
  std::string row;
  for (const char32_t glyph : forms::StatusRow(line)) row += static_cast<char>(glyph);
  EXPECT_NE(row.find(summary), std::string::npos) << "cut: " << row;
  // Any key takes it away; the menu's focus moved by the Tab that did.
  s.press(Key::Tab);
  EXPECT_EQ(app::StatusLineOf(s.program()).message, "");
  EXPECT_EQ(s.form(FormId::Chpar).focused()->name(), "Check2");
  EXPECT_EQ(s.beeps(), 0);
}

TEST(KeySummary, ShowsOnTheStartScreenAndOnAnEditingScreenAlike) {
  StartRun start;
  start.press(Key::Help);
  const std::string summary = start.app().message();
  EXPECT_FALSE(summary.empty());
  start.press(Key::Help);
  EXPECT_EQ(start.app().message(), "");
  Session s;
  s.click(FormId::Chpar, "Check1");
  s.click(FormId::Engs, "Text1");
  const std::string bytes = s.bytes();
  s.press(Key::Help);
  EXPECT_EQ(s.app().message(), summary);
  // A typed digit takes it away and is typed.
  s.type("3");
  EXPECT_EQ(s.app().message(), "");
  EXPECT_EQ(s.form(FormId::Engs).text_box("Text1").text(), "3");
  EXPECT_NE(s.bytes(), bytes);
}

// ---------------------------------------------------------------------------------------------
// Ctrl+U empties the focused box as deleting every character would, as one undo step.

struct ClearCase {
  const char* name;
  std::vector<Click> reach;
  Click box;
  std::string typed;
};

void PrintTo(const ClearCase& c, std::ostream* out) { *out << c.name; }

class ClearBoxTest : public ::testing::TestWithParam<ClearCase> {};

std::string FileOfLetters() {
  return testing::WithLayoutCode(std::string(4096, 'A'), offsets::kLayout3.code);
}

TEST_P(ClearBoxTest, WritesWhatDeletingEveryCharacterWritesAsOneStep) {
  const ClearCase& c = GetParam();
  const auto reach = [&c](Session& s) {
    for (const Click& click : c.reach) s.click(click.form, click.control);
    s.click(c.box.form, c.box.control);
    s.type(c.typed);
  };
  Session deleted(FileOfLetters());
  reach(deleted);
  forms::TextBox& by_keys = deleted.form(c.box.form).text_box(c.box.control);
  by_keys.set_cursor_pos(by_keys.text().size());
  for (int i = 0; i < 1000 && by_keys.cursor_pos() > 0; ++i) deleted.press(Key::Backspace);
  ASSERT_EQ(by_keys.cursor_pos(), 0u);
  for (int i = 0; i < 1000 && !by_keys.text().empty(); ++i) deleted.press(Key::Delete);

  Session cleared(FileOfLetters());
  reach(cleared);
  forms::TextBox& box = cleared.form(c.box.form).text_box(c.box.control);
  const std::string typed_bytes = cleared.bytes();
  const std::string typed_text = box.text();
  ASSERT_FALSE(typed_text.empty());
  cleared.press(Key::ClearBox);
  EXPECT_EQ(box.text(), by_keys.text());
  EXPECT_EQ(cleared.bytes(), deleted.bytes());
  EXPECT_NE(cleared.bytes(), typed_bytes);
  // One step back gives the file and the box as they were before Ctrl+U.
  cleared.press(Key::Undo);
  EXPECT_EQ(cleared.bytes(), typed_bytes);
  EXPECT_EQ(box.text(), typed_text);
  cleared.press(Key::Redo);
  EXPECT_EQ(cleared.bytes(), deleted.bytes());
}

const ClearCase kClearCases[] = {
    {"engine_count", {{FormId::Chpar, "Check1"}}, {FormId::Engs, "Text1"}, "123"},
    {"dry_weight", {{FormId::Chpar, "Check5"}}, {FormId::Acpr, "Text2"}, "-2500"},
    {"plane_name", {{FormId::Chpar, "Check9"}}, {FormId::text, "Text1"}, ""},
    {"description",
     {{FormId::Chpar, "Check9"}, {FormId::text, "Check2"}},
     {FormId::le5a, "Text1"},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Boxes, ClearBoxTest, ::testing::ValuesIn(kClearCases),
                         [](const auto& param) { return std::string(param.param.name); });

// On a control that is no box, Ctrl+U does nothing.
TEST(ClearBox, DoesNothingOutsideABox) {
  Session s;
  const std::string screen = s.compose().text();
  s.press(Key::ClearBox);
  EXPECT_EQ(s.compose().text(), screen);
  EXPECT_EQ(s.beeps(), 0);
  s.press(Key::Undo);
  EXPECT_EQ(s.app().message(), "nothing to undo");
}

}  // namespace
}  // namespace veldanor
