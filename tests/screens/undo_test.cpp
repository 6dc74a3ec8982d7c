// Undo and redo through the whole program, headless: every kind of field, across screens, the
// closing of the file, and what an undo that cannot write does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/undo_history.hpp"
#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"

namespace veldanor {
namespace {

namespace offsets = testing::offsets;
using forms::Key;
using screens::FormId;
using testing::Caption;
using testing::PutWord;
using testing::RandomBytes;
using testing::Session;
using testing::WithLayoutCode;
using testing::WordAt;

// Keys written as they are typed, with the other keys in braces: "25{BS}{LEFT}1".
std::vector<forms::KeyEvent> Keys(std::string_view text) {
  struct Named {
    std::string_view name;
    Key key;
  };
  static constexpr Named kNamed[] = {
      {"BS", Key::Backspace}, {"DEL", Key::Delete},  {"LEFT", Key::Left}, {"RIGHT", Key::Right},
      {"HOME", Key::Home},    {"END", Key::End},     {"UP", Key::Up},     {"DOWN", Key::Down},
      {"INS", Key::Insert},   {"ENTER", Key::Enter}, {"UNDO", Key::Undo}, {"REDO", Key::Redo}};
  std::vector<forms::KeyEvent> keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      keys.push_back(forms::Type(static_cast<unsigned char>(text[i])));
      continue;
    }
    const std::size_t end = text.find('}', i);
    const std::string_view name = text.substr(i + 1, end - i - 1);
    bool known = false;
    for (const Named& named : kNamed) {
      if (named.name != name) continue;
      keys.push_back(forms::Press(named.key));
      known = true;
    }
    if (!known) ADD_FAILURE() << "no key named " << name;
    i = end;
  }
  return keys;
}

// The file and the box as one keystroke found or left them.
struct State {
  std::string bytes;
  std::string text;
  std::size_t cursor = 0;
};

State StateOf(const Session& session, const forms::TextBox& box) {
  return {session.bytes(), box.text(), box.cursor_pos()};
}

// Where two byte strings first differ, for a readable failure.
::testing::AssertionResult SameBytes(std::string_view what, const std::string& actual,
                                     const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << what << ": " << actual.size() << " bytes, expected "
                                       << expected.size() << "; first difference at byte " << at;
}

::testing::AssertionResult Same(const State& actual, const State& expected) {
  if (auto bytes = SameBytes("the file", actual.bytes, expected.bytes); !bytes) return bytes;
  if (auto text = SameBytes("the box", actual.text, expected.text); !text) return text;
  if (actual.cursor != expected.cursor)
    return ::testing::AssertionFailure()
           << "the cursor at " << actual.cursor << ", expected at " << expected.cursor;
  return ::testing::AssertionSuccess();
}

enum class Shows { Text, Word, Colour };

struct UndoCase {
  const char* name;
  std::string file;
  std::vector<FormId> shown;  // in this order, the box's form last
  const char* box;
  const char* keys;
  Shows shows = Shows::Text;
  const char* label = nullptr;  // the current-value label of a word field
  std::size_t shown_at = 0;     // the word that label shows
};
inline void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

std::string DescriptionFile() {
  std::string bytes = RandomBytes(4096, 51);
  const std::string text = "Line one\r\nLine two";
  bytes.replace(offsets::kDescriptionFs50Cessna.offset, 256,
                text + std::string(256 - text.size(), '\0'));
  return bytes;
}

std::string ShortFile(std::size_t length) {
  return WithLayoutCode(RandomBytes(length, static_cast<std::uint32_t>(length)), 3);
}

// clang-format off
const UndoCase kCases[] = {
    {"DryWeight", WithLayoutCode(RandomBytes(4096, 41), 4), {FormId::Acpr}, "Text2",
     "250{BS}9{LEFT}1{HOME}{DEL}", Shows::Word, "Label17",
     offsets::kDryWeight.at(offsets::kLayout4.shift)},
    {"MainTankPair", WithLayoutCode(RandomBytes(4096, 42), 5), {FormId::Fuel}, "Text1",
     "{END}12{BS}{INS}{HOME}7{RIGHT}8", Shows::Word, "Label9",
     offsets::kMainTankCapacity.shown_at(offsets::kLayout5.shift)},
    {"EngineThrust", WithLayoutCode(RandomBytes(4096, 43), 4), {FormId::thst}, "Text1",
     "-32768{BS}{HOME}{DEL}{DEL}", Shows::Word, "Label16",
     offsets::kThrustFs50LearjetDc9.offset},
    {"Colour", RandomBytes(4096, 44), {FormId::Cols, FormId::D9}, "Text1", "12{BS}3{HOME}1",
     Shows::Colour, "Label4", offsets::kColourDc9FusWngStab.offset},
    {"PlaneName", WithLayoutCode(RandomBytes(4096, 45), 4), {FormId::text}, "Text1",
     "{HOME}{INS}XY{END}{BS}{BS}{INS}{HOME}q"},
    {"ReferenceFile", WithLayoutCode(RandomBytes(4096, 46), 5), {FormId::text}, "Text2",
     "{HOME}{DEL}{DEL}{DEL}ab{END}{BS}{INS}{HOME}Z"},
    {"DescriptionWithCrLfAndNulFill", DescriptionFile(), {FormId::text, FormId::ce50}, "Text1",
     "{UP}{UP}{HOME}{DEL}{DEL}{DEL}{ENTER}{INS}Z{DOWN}{END}{BS}{INS}{ENTER}"},
    {"WordThatGrowsAShortFile", ShortFile(300), {FormId::Acpr}, "Text2", "75{BS}{HOME}-",
     Shows::Word, "Label17", offsets::kDryWeight.offset},
    {"NameThatGrowsAShortFile", ShortFile(80), {FormId::text}, "Text1", "{END}AB{BS}C"},
    {"WordPastTheEndOfAShortFile", ShortFile(100), {FormId::Hpwr}, "Text3", "5{BS}6",
     Shows::Word, "Label18", offsets::kHorsepowerFs50Camel.offset},
};
// clang-format on

class UndoTest : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoTest, UndoingEveryStepGivesTheFileAsOpenedAndRedoingGivesItAsTyped) {
  const UndoCase& c = GetParam();
  Session session(c.file);
  for (const FormId id : c.shown) session.show(id);
  forms::Form& form = session.form(c.shown.back());
  forms::TextBox& box = form.text_box(c.box);
  form.focus(box);
  const std::string opened = session.bytes();

  // Each keystroke that changes the box is one step; the others make none.
  struct Step {
    State before;
    State after;
  };
  std::vector<Step> steps;
  for (const forms::KeyEvent& key : Keys(c.keys)) {
    const State before = StateOf(session, box);
    session.app().key(key);
    const State after = StateOf(session, box);
    if (after.text != before.text) steps.push_back({before, after});
  }
  ASSERT_GE(steps.size(), 3u);
  const std::string typed = session.bytes();
  ASSERT_NE(typed, opened);

  // Undo and redo write what the steps recorded; no Change handler runs for them.
  int changes = 0;
  const forms::HandlerRunner inner = session.app().handler_runner;
  session.app().handler_runner = [&](const forms::HandlerSite& site,
                                     const std::function<void()>& handler) {
    if (site.event == forms::Event::Change) ++changes;
    inner(site, handler);
  };
  const auto label_agrees = [&] {
    if (c.label == nullptr) return;
    const std::string bytes = session.bytes();
    std::int16_t value = WordAt(bytes, c.shown_at);
    if (c.shows == Shows::Colour)
      value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value) + 4096u);
    EXPECT_EQ(form.label(c.label).caption, Caption(value));
  };

  for (std::size_t i = steps.size(); i-- > 0;) {
    session.press(Key::Undo);
    EXPECT_TRUE(Same(StateOf(session, box), steps[i].before)) << "undo of step " << i + 1;
    label_agrees();
  }
  EXPECT_TRUE(SameBytes("the file after every undo", session.bytes(), opened));
  const int beeps = session.beeps();
  session.press(Key::Undo);
  EXPECT_EQ(session.beeps(), beeps + 1) << "nothing left to undo";
  EXPECT_TRUE(SameBytes("the file after one undo too many", session.bytes(), opened));

  for (std::size_t i = 0; i < steps.size(); ++i) {
    session.press(Key::Redo);
    EXPECT_TRUE(Same(StateOf(session, box), steps[i].after)) << "redo of step " << i + 1;
    label_agrees();
  }
  EXPECT_TRUE(SameBytes("the file after every redo", session.bytes(), typed));
  session.press(Key::Redo);
  EXPECT_EQ(session.beeps(), beeps + 2) << "nothing left to redo";
  EXPECT_TRUE(SameBytes("the file after one redo too many", session.bytes(), typed));
  EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfField, UndoTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(UndoAcrossScreens, StepsTypedOnFuelAreUndoneFromAcpr) {
  constexpr std::size_t kFirst = offsets::kMainTankCapacity.at(offsets::kLayout4.shift);
  constexpr std::size_t kSecond = offsets::kMainTankCapacity.second_at(offsets::kLayout4.shift);
  std::string original = WithLayoutCode(RandomBytes(4096, 61), offsets::kLayout4.code);
  PutWord(original, kFirst, 40);
  PutWord(original, kSecond, 50);
  Session session(original);
  session.show(FormId::Fuel);
  forms::Form& fuel = session.form(FormId::Fuel);
  session.press(Key::End);
  session.type("45");
  ASSERT_EQ(WordAt(session.bytes(), kSecond), 45);
  session.click(FormId::Fuel, "Command1");  // RETURN
  session.click(FormId::Chpar, "Check5");   // Aircraft Properties
  ASSERT_EQ(session.active(), &session.form(FormId::Acpr));

  session.press(Key::Undo, 2);
  EXPECT_TRUE(SameBytes("the file", session.bytes(), original));
  EXPECT_EQ(fuel.text_box("Text1").text(), " ");
  EXPECT_EQ(session.active(), &session.form(FormId::Acpr));
  EXPECT_FALSE(session.shown(FormId::Fuel));

  session.click(FormId::Acpr, "Command1");  // RETURN
  session.click(FormId::Chpar, "Check4");   // Fuel Capacity
  EXPECT_EQ(fuel.label("Label9").caption, " 50");
  session.press(Key::Redo);
  EXPECT_EQ(fuel.text_box("Text1").text(), " 4");
  EXPECT_EQ(fuel.label("Label9").caption, " 4");
  EXPECT_EQ(WordAt(session.bytes(), kFirst), 4);
  EXPECT_EQ(WordAt(session.bytes(), kSecond), 4);
}

TEST(UndoAcrossScreens, EditorsOverTheSameBytesStayInStepWithTheFile) {
  Session session(RandomBytes(4096, 62));
  const std::string opened = session.bytes();
  session.show(FormId::text);
  session.show(FormId::le50);
  session.press(Key::Insert);
  session.type("L");
  session.show(FormId::dc50);  // the same bytes, straight over le50
  session.press(Key::Right);
  session.type("D");
  forms::TextBox& le50 = session.form(FormId::le50).text_box("Text1");
  forms::TextBox& dc50 = session.form(FormId::dc50).text_box("Text1");
  ASSERT_EQ(dc50.text().substr(0, 2), "LD");

  session.press(Key::Undo, 2);  // the second takes back le50's step, beneath
  EXPECT_TRUE(SameBytes("the file", session.bytes(), opened));
  constexpr std::size_t kShared = offsets::kDescriptionFs50Learjet.offset;  // and the DC-9's
  EXPECT_TRUE(SameBytes("le50's box", le50.text(), opened.substr(kShared, 256)));
  EXPECT_TRUE(SameBytes("dc50's box, in front", dc50.text(), opened.substr(kShared, 256)));

  // dc50's next keystroke writes the file's bytes with its own change, nothing older.
  session.type("d");
  std::string expected = opened;
  expected[kShared + 1] = 'd';  // dc50's cursor stayed after its first byte
  EXPECT_TRUE(SameBytes("the file", session.bytes(), expected));
}

TEST(UndoSteps, BelongToTheOpenFileAndFilesDropsThem) {
  Session session(WithLayoutCode(RandomBytes(4096, 63), 3));
  session.show(FormId::Engs);
  session.type("3");
  const std::string typed = session.bytes();
  session.click(FormId::Engs, "Command1");   // RETURN shows the menu
  session.click(FormId::Chpar, "Command1");  // FILES
  ASSERT_FALSE(session.program().file.is_open());
  const int beeps = session.beeps();
  session.press(Key::Undo);
  EXPECT_EQ(session.beeps(), beeps + 1);

  // The same file opened again, as the start screen opens it: nothing of before to undo.
  session.show(FormId::Chpar);
  session.program().file.open("TEST.AIR");
  session.press(Key::Undo);
  EXPECT_EQ(session.beeps(), beeps + 2);
  EXPECT_TRUE(SameBytes("the file", session.bytes(), typed));
}

TEST(UndoSteps, ANewStepAfterAnUndoDropsWhatCouldBeRedone) {
  const std::string opened = WithLayoutCode(RandomBytes(4096, 64), 3);
  Session session(opened);
  session.show(FormId::Engs);
  session.type("12");
  session.press(Key::Undo);
  session.press(Key::Left);  // moves the cursor, writes nothing: the step stays redoable
  session.press(Key::Redo);
  constexpr std::size_t kEngines = offsets::kEngineCount.offset;
  ASSERT_EQ(WordAt(session.bytes(), kEngines), 12);
  session.press(Key::Undo);
  session.type("3");
  const int beeps = session.beeps();
  session.press(Key::Redo);
  EXPECT_EQ(session.beeps(), beeps + 1);
  EXPECT_EQ(WordAt(session.bytes(), kEngines), 13);
  session.press(Key::Undo);
  EXPECT_EQ(WordAt(session.bytes(), kEngines), 1);
  session.press(Key::Undo);  // "12" is no step any more: the one before "13" was "1"
  EXPECT_TRUE(SameBytes("the file", session.bytes(), opened));
  EXPECT_EQ(session.form(FormId::Engs).text_box("Text1").text(), "");
  session.press(Key::Undo);
  EXPECT_EQ(session.beeps(), beeps + 2);
}

TEST(UndoSteps, ARefusedKeystrokeIsNoStep) {
  Session session(WithLayoutCode(RandomBytes(4096, 65), 3));
  session.show(FormId::Engs);
  session.type("3276");
  const int beeps = session.beeps();
  session.type("8");  // 32768 is past the largest value and is refused
  ASSERT_EQ(session.beeps(), beeps + 1);
  session.press(Key::Undo);
  EXPECT_EQ(WordAt(session.bytes(), offsets::kEngineCount.offset), 327);
  EXPECT_EQ(session.form(FormId::Engs).text_box("Text1").text(), "327");
}

TEST(UndoSteps, DescribeTheFieldAndItsValuesBeforeAndAfter) {
  std::string original = WithLayoutCode(RandomBytes(4096, 66), 3);
  PutWord(original, offsets::kDryWeight.offset, 9000);
  Session session(original);
  session.show(FormId::Acpr);
  session.click(FormId::Acpr, "Text2");
  session.type("25");
  const app::UndoHistory& history = session.program().history;
  ASSERT_NE(history.to_undo(), nullptr);
  EXPECT_EQ(history.to_undo()->description(), "Dry Weight 2 -> 25");
  session.press(Key::Undo);
  EXPECT_EQ(history.to_undo()->description(), "Dry Weight 9000 -> 2");
  EXPECT_EQ(history.to_redo()->description(), "Dry Weight 2 -> 25");
}

// Another program writes the file between the keystroke and its undo or redo: an undo or redo
// never writes over bytes it did not leave, and never cuts off what was added meanwhile.
TEST(UndoOutsideChanges, AGrownFileRewrittenByAnotherProgramIsNotCut) {
  constexpr std::size_t kEngines = offsets::kEngineCount.offset;
  const std::string opened = WithLayoutCode(RandomBytes(200, 68), 3);
  const struct {
    const char* what;
    std::int16_t engines_written_outside;  // in the whole plane written over it
    std::string message;
    bool undone;
  } kOutside[] = {
      {"field_rewritten", 5, "changed outside the editor: not undone", false},
      {"field_as_typed", 3,
       "undone: Number of Engines 3 -> 0 (the file's length changed outside the editor: kept)",
       true},
  };
  for (const auto& c : kOutside) {
    SCOPED_TRACE(c.what);
    Session session(opened);
    session.show(FormId::Engs);
    session.type("3");
    ASSERT_EQ(session.bytes().size(), kEngines + 2);  // the keystroke grew the file
    std::string plane = WithLayoutCode(RandomBytes(2600, 69), 3);
    PutWord(plane, kEngines, c.engines_written_outside);
    testing::WriteFile(session.file_path(), plane);  // the same file, rewritten whole
    const int beeps = session.beeps();

    session.press(Key::Undo);
    EXPECT_EQ(session.app().message(), c.message);
    EXPECT_EQ(session.beeps(), beeps + (c.undone ? 0 : 1));
    EXPECT_EQ(session.program().history.undo_count(), c.undone ? 0u : 1u);
    // The bytes the keystroke had found are none: the file was shorter than the field.
    EXPECT_TRUE(SameBytes("the file", session.bytes(), plane));
  }
}

TEST(UndoOutsideChanges, AreCheckedOnTheFieldBeforeEveryUndoAndRedo) {
  constexpr std::size_t kDry = offsets::kDryWeight.offset;
  constexpr std::size_t kWing = offsets::kWingArea.offset;
  std::string opened = WithLayoutCode(RandomBytes(4096, 70), 3);
  PutWord(opened, kDry, 2560);
  const struct {
    const char* what;
    bool undo_first;         // the outside write comes after an undo, before the redo
    std::size_t outside_at;  // where the other program writes a word
    std::string message;
    std::int16_t dry_weight;  // what the file holds at the end
  } kOutside[] = {
      {"undo_over_the_field", false, kDry, "changed outside the editor: not undone", 777},
      {"undo_over_half_the_field", false, kDry + 1, "changed outside the editor: not undone",
       static_cast<std::int16_t>((777 << 8) | (25 & 0xFF))},
      {"undo_beside_the_field", false, kWing, "undone: Dry Weight 25 -> 2", 2},
      {"redo_over_the_field", true, kDry, "changed outside the editor: not redone", 777},
      {"redo_beside_the_field", true, kWing, "redone: Dry Weight 2 -> 25", 25},
  };
  for (const auto& c : kOutside) {
    SCOPED_TRACE(c.what);
    Session session(opened);
    session.show(FormId::Acpr);
    session.click(FormId::Acpr, "Text2");
    session.type("25");
    if (c.undo_first) session.press(Key::Undo);
    std::string outside = session.bytes();
    PutWord(outside, c.outside_at, 777);
    testing::WriteFile(session.file_path(), outside);

    session.press(c.undo_first ? Key::Redo : Key::Undo);
    EXPECT_EQ(session.app().message(), c.message);
    EXPECT_EQ(WordAt(session.bytes(), kDry), c.dry_weight);
    if (c.outside_at == kWing) {
      EXPECT_EQ(WordAt(session.bytes(), kWing), 777);  // the other program's word is kept
    }
  }
}

// An undo or a redo that cannot write ends the program like any write, naming the screen in
// front: the file's descriptor is swapped for one that may only read.
struct FailingCase {
  const char* name;
  const char* keys_before;  // after "4" typed on Fuel
  Key failing;
};
inline void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class FailingUndoTest : public ::testing::TestWithParam<FailingCase> {};

TEST_P(FailingUndoTest, EndsWithTheReportOfTheActiveScreen) {
  const FailingCase& c = GetParam();
  Session session(WithLayoutCode(RandomBytes(4096, 67), 3));
  session.show(FormId::Fuel);
  session.type("4");
  for (const forms::KeyEvent& key : Keys(c.keys_before)) session.app().key(key);
  session.click(FormId::Fuel, "Command1");  // RETURN
  session.click(FormId::Chpar, "Check5");   // Aircraft Properties
  const std::string before = session.bytes();

  const int reading = ::open(session.file_path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reading, 0);
  ASSERT_GE(::dup2(reading, session.program().file.descriptor()), 0);
  ::close(reading);

  const app::ProgramExit exit = session.expect_exit([&] { session.press(c.failing); });
  EXPECT_EQ(exit.status, 255);
  EXPECT_EQ(exit.message, "Path/File access error");
  EXPECT_EQ(exit.module, "ACPR");
  EXPECT_EQ(exit.segment, static_cast<int>(FormId::Acpr));
  EXPECT_EQ(exit.offset, 0x0500);  // a key of the form itself
  EXPECT_TRUE(SameBytes("the file", session.bytes(), before));
}

INSTANTIATE_TEST_SUITE_P(UndoAndRedo, FailingUndoTest,
                         ::testing::Values(FailingCase{"Undo", "", Key::Undo},
                                           FailingCase{"Redo", "{UNDO}", Key::Redo}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace veldanor
