// The seven value screens: engines, fuel, aircraft properties, control surfaces, manoeuvring,
// thrust and horsepower, driven headless through the whole program.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using screens::FormId;
using testing::Caption;
using testing::PutWord;
using testing::RandomBytes;
using testing::Session;
using testing::WithLayoutCode;
using testing::WordAt;
using testing::WriteFile;

// Offsets of the bytes that differ between two versions of a file, the bytes of a longer
// one's tail included.
std::set<std::size_t> ChangedBytes(std::string_view before, std::string_view after) {
  std::set<std::size_t> changed;
  for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    if (i >= before.size() || i >= after.size() || before[i] != after[i]) changed.insert(i);
  }
  return changed;
}

// Changes a word of the file in place, as another program might while the file is open.
void PokeWord(const std::string& path, off_t offset, std::int16_t value) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                  static_cast<unsigned char>((value >> 8) & 0xFF)};
  EXPECT_EQ(::pwrite(fd, bytes, 2, offset), 2);
  ::close(fd);
}

std::set<std::size_t> WordBytes(std::initializer_list<std::size_t> offsets) {
  std::set<std::size_t> bytes;
  for (std::size_t offset : offsets) bytes.insert({offset, offset + 1});
  return bytes;
}

// Every value row of the seven screens, with the byte offsets the file format gives each
// field (before LayoutShift for the rows that shift).
struct RowCase {
  const char* form_name;
  FormId form;
  const char* box;
  const char* label;
  std::size_t first;   // the word a write goes to first (the only one for a single word)
  std::size_t second;  // a tank pair's second word, the one shown; 0 for a single word
  bool shifts;         // moves with LayoutShift
};
inline void PrintTo(const RowCase& c, std::ostream* os) { *os << c.form_name << "." << c.box; }

constexpr RowCase kRowCases[] = {
    {"Engs", FormId::Engs, "Text1", "Label9", 234, 0, true},
    {"Engs", FormId::Engs, "Text3", "Label11", 362, 0, true},
    {"Fuel", FormId::Fuel, "Text1", "Label9", 222, 224, true},
    {"Fuel", FormId::Fuel, "Text2", "Label10", 226, 228, true},
    {"Acpr", FormId::Acpr, "Text1", "Label16", 322, 0, true},
    {"Acpr", FormId::Acpr, "Text2", "Label17", 318, 0, true},
    {"Acpr", FormId::Acpr, "Text3", "Label18", 348, 0, true},
    {"Acpr", FormId::Acpr, "Text4", "Label19", 356, 0, true},
    {"Cosu", FormId::Cosu, "Text1", "Label12", 278, 0, true},
    {"Cosu", FormId::Cosu, "Text2", "Label13", 282, 0, true},
    {"Cosu", FormId::Cosu, "Text3", "Label14", 284, 0, true},
    {"Cosu", FormId::Cosu, "Text4", "Label15", 280, 0, true},
    {"Manu", FormId::Manu, "Text1", "Label8", 364, 0, true},
    {"Manu", FormId::Manu, "Text2", "Label9", 366, 0, true},
    {"Manu", FormId::Manu, "Text3", "Label10", 368, 0, true},
    {"thst", FormId::thst, "Text1", "Label16", 1628, 0, false},
    {"thst", FormId::thst, "Text2", "Label17", 1738, 0, false},
    {"thst", FormId::thst, "Text3", "Label18", 1732, 0, false},
    {"Hpwr", FormId::Hpwr, "Text1", "Label16", 1654, 0, false},
    {"Hpwr", FormId::Hpwr, "Text2", "Label17", 1764, 0, false},
    {"Hpwr", FormId::Hpwr, "Text3", "Label18", 1648, 0, false},
    {"Hpwr", FormId::Hpwr, "Text4", "Label19", 1752, 0, false},
};

std::size_t ShownOffset(const RowCase& row, int shift) {
  const std::size_t offset = row.second != 0 ? row.second : row.first;
  return offset + static_cast<std::size_t>(row.shifts ? shift : 0);
}

// A layout variant and the value typed into a box of a file of that variant.
struct LayoutCase {
  std::int16_t code;
  int shift;
  const char* typed;
  std::int16_t value;
};
inline void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "LayoutCode " << c.code; }

constexpr LayoutCase kLayouts[] = {
    {3, 0, "1234", 1234},
    {4, 6, "-77", -77},
    {5, 12, "32767", 32767},
    {7, 0, "-32768", -32768},
};

class ValueRowTest : public ::testing::TestWithParam<std::tuple<RowCase, LayoutCase>> {};

TEST_P(ValueRowTest, TypingWritesExactlyTheRowsBytesAndShowsTheValue) {
  const auto& [row, layout] = GetParam();
  const std::size_t shift = static_cast<std::size_t>(row.shifts ? layout.shift : 0);
  const std::size_t first = row.first + shift;
  std::string original = WithLayoutCode(
      RandomBytes(4096, static_cast<std::uint32_t>(row.first * 16 + layout.code)), layout.code);
  // Both bytes of each word differ from the value about to be typed, and a pair's two words
  // from each other, so that a missed or misplaced byte shows.
  PutWord(original, first, static_cast<std::int16_t>(layout.value ^ 0x0101));
  if (row.second != 0) {
    PutWord(original, row.second + shift, static_cast<std::int16_t>(layout.value ^ 0x0202));
  }

  Session session(original);
  session.show(row.form);
  forms::Form& form = session.form(row.form);
  ASSERT_EQ(session.active(), &form);
  // Showing fills every label of the screen from the file and writes nothing.
  for (const RowCase& other : kRowCases) {
    if (other.form != row.form) continue;
    EXPECT_EQ(form.label(other.label).caption,
              Caption(WordAt(original, ShownOffset(other, layout.shift))))
        << other.label;
  }
  EXPECT_EQ(session.bytes(), original);

  session.click(row.form, row.box);
  ASSERT_EQ(form.focused(), &form.control(row.box));
  session.type(layout.typed);

  const std::string after = session.bytes();
  if (row.second != 0) {
    EXPECT_EQ(ChangedBytes(original, after), WordBytes({first, row.second + shift}));
    EXPECT_EQ(WordAt(after, row.second + shift), layout.value);
  } else {
    EXPECT_EQ(ChangedBytes(original, after), WordBytes({first}));
  }
  EXPECT_EQ(WordAt(after, first), layout.value);
  EXPECT_EQ(form.label(row.label).caption, Caption(layout.value));
  // The other rows' labels keep what the showing put there.
  for (const RowCase& other : kRowCases) {
    if (other.form != row.form || std::string_view(other.box) == row.box) continue;
    EXPECT_EQ(form.label(other.label).caption,
              Caption(WordAt(original, ShownOffset(other, layout.shift))))
        << other.label;
  }
}

std::string RowCaseName(const ::testing::TestParamInfo<ValueRowTest::ParamType>& param) {
  const RowCase& row = std::get<0>(param.param);
  return std::string(row.form_name) + "_" + row.box + "_LayoutCode" +
         std::to_string(std::get<1>(param.param).code);
}

INSTANTIATE_TEST_SUITE_P(EveryRowEveryLayout, ValueRowTest,
                         ::testing::Combine(::testing::ValuesIn(kRowCases),
                                            ::testing::ValuesIn(kLayouts)),
                         RowCaseName);

// --- What the screen shows ---------------------------------------------------------------

std::string WithoutTrailingBlanks(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

struct DrawnRow {
  int row;
  const char* text;
};

// The engines screen is one column narrower than the menu, whose right edge stays in sight.
TEST(ValueScreens, EngsDrawsItsControlsWhereTheTableHasThem) {
  std::string bytes = WithLayoutCode(RandomBytes(4096, 2), 3);
  PutWord(bytes, 234, 2);
  PutWord(bytes, 362, 498);
  Session session(bytes);
  session.show(FormId::Engs);
  const DrawnRow kRows[] = {
      {4, "        ╔═══ Choose a Box and Type a Number (CV = Current Value) ════╗┐"},
      {7, "        ║                                              │RETURN│      ║│"},
      {8, "        ║    Number of Engines     ╔═════╗   CV        └──────┘      ║│"},
      {9, "        ║ Plane Will LOOK the Same ║     ║  2                        ║│"},
      {12, "        ║                                              or EXIT       ║│"},
      {14, "        ║    Overspeed Warning     ┌─────┐   CV                      ║│"},
      {15, "        ║    (Stock Lear=498)      │     │  498                      ║│"},
      {17, "        ║                                              │ EXIT │      ║│"},
      {20, "        ╚════════════════════════════════════════════════════════════╝┘"},
  };
  for (const DrawnRow& row : kRows) {
    EXPECT_EQ(WithoutTrailingBlanks(session.row(row.row)), row.text) << "screen row " << row.row;
  }
}

TEST(ValueScreens, ThstDrawsItsControlsWhereTheTableHasThem) {
  std::string bytes = WithLayoutCode(RandomBytes(4096, 3), 3);
  PutWord(bytes, 1628, 10000);
  PutWord(bytes, 1738, -1);
  PutWord(bytes, 1732, 0);
  Session session(bytes);
  session.show(FormId::thst);
  const DrawnRow kRows[] = {
      {4, "        ╔════ Choose a Box and Type a Number (CV = Current Value) ════╗"},
      {6, "        ║This Plane is based on the:                     ┌──────┐     ║"},
      {7, "        ║                             ╔══════╗   CV      │RETURN│     ║"},
      {8, "        ║             FS5.0 Lear/DC-9 ║      ║  10000    └──────┘     ║"},
      {11, "        ║  Change     FS5.0a Lear     │      │ -1      Click RETURN   ║"},
      {14, "        ║ If in       FS5.0a DC-9     │      │  0                     ║"},
      {16, "        ║ Click    Stock Thrust=10000                    ┌──────┐     ║"},
      {18, "        ║         *Numbers > 32767 Will Crash Program*   └──────┘     ║"},
      {19, "        ║      (Thrust Numbers > 17000 Seem Not to Help)              ║"},
  };
  for (const DrawnRow& row : kRows) {
    EXPECT_EQ(WithoutTrailingBlanks(session.row(row.row)), row.text) << "screen row " << row.row;
  }
}

// --- Keystroke sequences ------------------------------------------------------------------

// One keystroke into a box, and what the box, the file and the label hold after it.
struct Step {
  forms::KeyEvent key;
  std::string_view box_text;
  std::int16_t word;
  bool refused = false;  // beeps, leaves box, file and label as they were
};

forms::KeyEvent Ch(char ch) { return forms::Type(static_cast<char32_t>(ch)); }

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
};
// Failure messages and test lists name the case, not its bytes.
inline void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

const forms::KeyEvent kBackspace = forms::Press(forms::Key::Backspace);
const forms::KeyEvent kLeft = forms::Press(forms::Key::Left);

const SequenceCase kSequences[] = {
    {"Digits250", {{Ch('2'), "2", 2}, {Ch('5'), "25", 25}, {Ch('0'), "250", 250}}},
    {"EmptiedBoxWritesZero",
     {{Ch('4'), "4", 4}, {Ch('2'), "42", 42}, {kBackspace, "4", 4}, {kBackspace, "", 0}}},
    {"MinusThenFive", {{Ch('-'), "-", 0}, {Ch('5'), "-5", -5}}},
    {"TwoPointFiveRoundsToEven", {{Ch('2'), "2", 2}, {Ch('.'), "2.", 2}, {Ch('5'), "2.5", 2}}},
    {"ThreePointFiveRoundsToEven", {{Ch('3'), "3", 3}, {Ch('.'), "3.", 3}, {Ch('5'), "3.5", 4}}},
    {"LeadingNumberOfText", {{Ch('1'), "1", 1}, {Ch('2'), "12", 12}, {Ch('a'), "12a", 12}}},
    {"FifthDigitOf40000Refused",
     {{Ch('4'), "4", 4},
      {Ch('0'), "40", 40},
      {Ch('0'), "400", 400},
      {Ch('0'), "4000", 4000},
      {Ch('0'), "4000", 4000, true},
      // The program goes on: the next keystroke is handled as any other.
      {kBackspace, "400", 400}}},
    {"PercentAfterFractionRefused",
     {{Ch('1'), "1", 1}, {Ch('.'), "1.", 1}, {Ch('5'), "1.5", 2}, {Ch('%'), "1.5", 2, true}}},
    // Deleting can make a text unconvertible too: without its suffix, 33%000 is 33000.
    {"DeletionThatOverflowsRefused",
     {{Ch('3'), "3", 3},
      {Ch('3'), "33", 33},
      {Ch('%'), "33%", 33},
      {Ch('0'), "33%0", 33},
      {Ch('0'), "33%00", 33},
      {Ch('0'), "33%000", 33},
      {kLeft, "33%000", 33},
      {kLeft, "33%000", 33},
      {kLeft, "33%000", 33},
      {kBackspace, "33%000", 33, true}}},
};

class ValueKeystrokeTest : public ::testing::TestWithParam<SequenceCase> {};

// DryWeight on the aircraft properties screen, at 318 with LayoutCode 3.
TEST_P(ValueKeystrokeTest, EachKeystrokeWritesAtOnceOrIsRefused) {
  constexpr std::size_t kDryWeight = 318;
  std::string original = WithLayoutCode(RandomBytes(4096, 7), 3);
  PutWord(original, kDryWeight, 0x5A5A);
  Session session(original);
  session.show(FormId::Acpr);
  forms::Form& form = session.form(FormId::Acpr);
  session.click(FormId::Acpr, "Text2");
  forms::TextBox& box = form.text_box("Text2");
  forms::Label& label = form.label("Label17");
  ASSERT_EQ(form.focused(), &box);

  std::string caption = label.caption;
  std::int16_t word = 0x5A5A;
  int step_number = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(++step_number) + ", box \"" + std::string(step.box_text) +
                 "\"");
    const int beeps = session.beeps();
    ASSERT_NO_THROW(session.app().key(step.key));
    EXPECT_EQ(box.text(), step.box_text);
    EXPECT_EQ(session.beeps(), beeps + (step.refused ? 1 : 0));
    if (step.key.key != forms::Key::Left && !step.refused) {
      word = step.word;
      caption = Caption(step.word);
    }
    EXPECT_EQ(WordAt(session.bytes(), kDryWeight), word);
    EXPECT_EQ(label.caption, caption);
    EXPECT_EQ(session.active(), &form);
  }
  const std::set<std::size_t> allowed = WordBytes({kDryWeight});
  const std::set<std::size_t> changed = ChangedBytes(original, session.bytes());
  EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), changed.begin(), changed.end()));
}

std::string SequenceName(const ::testing::TestParamInfo<SequenceCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, ValueKeystrokeTest, ::testing::ValuesIn(kSequences),
                         SequenceName);

TEST(ValueScreens, OvertypingADigitWithItselfWritesItAgain) {
  Session session(WithLayoutCode(RandomBytes(4096, 8), 3));
  session.show(FormId::Engs);
  session.type("7");
  ASSERT_EQ(WordAt(session.bytes(), 234), 7);
  // Someone else's change to the file, which only a fresh write undoes.
  PokeWord(session.file_path(), 234, 99);
  ASSERT_EQ(WordAt(session.bytes(), 234), 99);

  session.press(forms::Key::Home);
  session.press(forms::Key::Insert);
  ASSERT_FALSE(session.app().insert_mode());
  session.type("7");
  EXPECT_EQ(session.form(FormId::Engs).text_box("Text1").text(), "7");
  EXPECT_EQ(WordAt(session.bytes(), 234), 7);
}

TEST(ValueScreens, FuelStartsWithABlankAndShowingWritesNothing) {
  std::string original = WithLayoutCode(RandomBytes(4096, 9), 3);
  PutWord(original, 222, 10);
  PutWord(original, 224, 20);
  Session session(original);
  session.show(FormId::Fuel);
  forms::Form& form = session.form(FormId::Fuel);
  EXPECT_EQ(form.text_box("Text1").text(), " ");
  EXPECT_EQ(form.text_box("Text2").text(), "");
  EXPECT_EQ(form.label("Label9").caption, " 20");
  EXPECT_EQ(session.bytes(), original);

  // Text1 has the focus; the blank stays in the text and does not hinder the number.
  session.type("100");
  EXPECT_EQ(WordAt(session.bytes(), 222), 100);
  EXPECT_EQ(WordAt(session.bytes(), 224), 100);
  EXPECT_EQ(form.label("Label9").caption, " 100");
}

// A tank pair takes the value in its first word and then in its second. When the second write
// fails (the file may grow only to just past the first word), the first word holds the value
// and the program ends before anything else is written.
struct PairCase {
  const char* name;
  const char* box;
  std::int16_t layout_code;
  std::size_t first;  // where the pair begins in a file of that layout
};
inline void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

const PairCase kPairs[] = {
    {"MainTanks", "Text1", 3, 222},
    {"AuxTanksOfLayoutCode4", "Text2", 4, 226 + 6},
};

class TankPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(TankPairTest, WritesTheFirstWordBeforeTheSecond) {
  const PairCase& c = GetParam();
  const std::string original = WithLayoutCode(RandomBytes(c.first, 14), c.layout_code);
  Session session(original);
  session.show(FormId::Fuel);
  session.click(FormId::Fuel, c.box);

  app::ProgramExit exit;
  {
    const testing::FileSizeLimit limit(c.first + 2);
    ASSERT_TRUE(limit.active());
    exit = session.expect_exit([&] { session.type("7"); });
  }
  EXPECT_EQ(exit.status, 255);
  EXPECT_EQ(exit.message, "Disk full");
  EXPECT_EQ(exit.module, "FUEL");
  std::string expected = original;
  PutWord(expected, c.first, 7);
  EXPECT_EQ(session.bytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(SecondWriteFails, TankPairTest, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PairCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(ValueScreens, AWordPastTheEndReadsZeroAndAWriteExtendsTheFile) {
  Session session(WithLayoutCode(RandomBytes(1600, 10), 3));
  session.show(FormId::Hpwr);
  forms::Form& form = session.form(FormId::Hpwr);
  EXPECT_EQ(form.label("Label18").caption, " 0");
  session.click(FormId::Hpwr, "Text3");
  session.type("5");
  const std::string after = session.bytes();
  ASSERT_EQ(after.size(), 1650u);
  EXPECT_EQ(WordAt(after, 1648), 5);
}

// --- Navigation ---------------------------------------------------------------------------

struct ScreenCase {
  const char* name;
  FormId form;
  const char* exit_button;
  bool return_shows_menu;
  std::vector<const char*> tab_order;  // from the first box, before the Tab key wraps
};
// Failure messages and test lists name the case, not its bytes.
inline void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const ScreenCase kScreens[] = {
    {"Engs", FormId::Engs, "Command2", true, {"Text1", "Text3", "Command1", "Command2"}},
    {"Fuel", FormId::Fuel, "Command2", false, {"Text1", "Text2", "Command1", "Command2"}},
    {"Acpr", FormId::Acpr, "Command3", false,
     {"Text1", "Text2", "Text3", "Text4", "Command1", "Command3"}},
    {"Cosu", FormId::Cosu, "Command2", false,
     {"Text1", "Text2", "Text3", "Text4", "Command1", "Command2"}},
    {"Manu", FormId::Manu, "Command2", false,
     {"Text1", "Text2", "Text3", "Command1", "Command2"}},
    {"thst", FormId::thst, "Command2", false,
     {"Text1", "Text2", "Text3", "Command1", "Command2"}},
    {"Hpwr", FormId::Hpwr, "Command2", false,
     {"Text1", "Text2", "Text3", "Text4", "Command1", "Command2"}},
};
// clang-format on

class ValueScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ValueScreenTest, TabVisitsTheBoxesThenReturnAndExit) {
  const ScreenCase& c = GetParam();
  Session session;
  session.show(c.form);
  forms::Form& form = session.form(c.form);
  for (const char* name : c.tab_order) {
    ASSERT_NE(form.focused(), nullptr);
    EXPECT_EQ(form.focused()->name(), name);
    session.press(forms::Key::Tab);
  }
  ASSERT_NE(form.focused(), nullptr);
  EXPECT_EQ(form.focused()->name(), c.tab_order.front());
}

TEST_P(ValueScreenTest, ReturnHidesTheScreenAndUncoversTheMenu) {
  const ScreenCase& c = GetParam();
  Session session;
  session.show(c.form);
  session.click(c.form, "Command1");
  EXPECT_FALSE(session.shown(c.form));
  EXPECT_TRUE(session.shown(FormId::Chpar));
  EXPECT_EQ(session.active(), &session.form(FormId::Chpar));
}

TEST_P(ValueScreenTest, ReturnByKeyboard) {
  const ScreenCase& c = GetParam();
  Session session;
  session.show(c.form);
  forms::Form& form = session.form(c.form);
  form.focus(form.control("Command1"));
  session.press(forms::Key::Enter);
  EXPECT_FALSE(session.shown(c.form));
  EXPECT_EQ(session.active(), &session.form(FormId::Chpar));
}

// Only the engines screen shows the menu itself; the others rely on its lying beneath them.
TEST_P(ValueScreenTest, OnlyEngsShowsTheMenuOnReturn) {
  const ScreenCase& c = GetParam();
  Session session;
  session.screens().hide(FormId::Chpar);
  session.show(c.form);
  session.click(c.form, "Command1");
  EXPECT_FALSE(session.shown(c.form));
  EXPECT_EQ(session.shown(FormId::Chpar), c.return_shows_menu);
  EXPECT_EQ(session.active(),
            &session.form(c.return_shows_menu ? FormId::Chpar : FormId::Testform));
}

TEST_P(ValueScreenTest, ExitEndsTheProgramWithStatusZero) {
  const ScreenCase& c = GetParam();
  Session session;
  session.show(c.form);
  const app::ProgramExit exit = session.expect_exit([&] { session.click(c.form, c.exit_button); });
  EXPECT_EQ(exit.status, 0);
  EXPECT_EQ(exit.message, "");
}

// The labels show the file open at each showing; the boxes keep what was typed before, and
// a change writes to the file open now.
TEST_P(ValueScreenTest, ShowingAgainReadsTheFileOpenNow) {
  const ScreenCase& c = GetParam();
  std::vector<const RowCase*> rows;
  for (const RowCase& row : kRowCases)
    if (row.form == c.form) rows.push_back(&row);
  ASSERT_FALSE(rows.empty());
  const RowCase& first_row = *rows.front();

  Session session(WithLayoutCode(RandomBytes(4096, 11), 3));
  session.show(c.form);
  forms::Form& form = session.form(c.form);
  session.click(c.form, first_row.box);
  session.type("3");
  const std::string typed = form.text_box(first_row.box).text();
  const std::string first_file = session.bytes();
  session.click(c.form, "Command1");
  ASSERT_FALSE(session.shown(c.form));

  // FILES, then another file of another layout variant.
  session.program().file.close();
  const std::string second = WithLayoutCode(RandomBytes(4096, 12), 5);
  WriteFile(session.dir().file("OTHER.AIR"), second);
  session.program().file.open("OTHER.AIR");

  session.show(c.form);
  EXPECT_EQ(form.text_box(first_row.box).text(), typed);
  for (const RowCase* row : rows) {
    EXPECT_EQ(form.label(row->label).caption, Caption(WordAt(second, ShownOffset(*row, 12))))
        << row->label;
  }
  EXPECT_EQ(testing::ReadFile(session.dir().file("OTHER.AIR")), second);

  session.click(c.form, first_row.box);
  session.press(forms::Key::End);
  session.type("1");
  const std::string text = form.text_box(first_row.box).text();
  const std::size_t at = first_row.first + (first_row.shifts ? 12u : 0u);
  EXPECT_EQ(WordAt(testing::ReadFile(session.dir().file("OTHER.AIR")), at), 31) << text;
  EXPECT_EQ(testing::ReadFile(session.file_path()), first_file);
}

std::string ScreenName(const ::testing::TestParamInfo<ScreenCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(SevenScreens, ValueScreenTest, ::testing::ValuesIn(kScreens), ScreenName);

// --- A file that could be opened only for reading -----------------------------------------

// Root writes through permission bits, so the file is also made immutable, which the open's
// read-write and write-only attempts cannot pass either.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    ::chmod(path_.c_str(), 0444);
    if (::geteuid() != 0) {
      ok_ = true;
      return;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
    ok_ = immutable_;
  }
  ~ReadOnlyFile() {
    if (immutable_) {
      const int fd = ::open(path_.c_str(), O_RDONLY);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    }
    ::chmod(path_.c_str(), 0644);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool immutable_ = false;
  bool ok_ = false;
};

struct ModuleCase {
  const char* module;
  FormId form;
  const char* box;
};
// Failure messages and test lists name the case, not its bytes.
inline void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.module; }

constexpr ModuleCase kModules[] = {
    {"ENGS", FormId::Engs, "Text1"}, {"FUEL", FormId::Fuel, "Text2"},
    {"ACPR", FormId::Acpr, "Text3"}, {"COSU", FormId::Cosu, "Text4"},
    {"MANU", FormId::Manu, "Text2"}, {"THST", FormId::thst, "Text3"},
    {"HPWR", FormId::Hpwr, "Text4"},
};

class ValueReadOnlyTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ValueReadOnlyTest, ShowsTheFileAndEndsAtTheFirstKeystroke) {
  const ModuleCase& c = GetParam();
  const std::string original = WithLayoutCode(RandomBytes(4096, 13), 4);
  Session session(original);
  session.program().file.close();
  ReadOnlyFile read_only(session.file_path());
  if (!read_only.ok()) GTEST_SKIP() << "the file cannot be made read-only for this user";
  session.program().file.open("TEST.AIR");
  ASSERT_EQ(session.program().file.access(), air::Access::ReadOnly);

  session.show(c.form);
  forms::Form& form = session.form(c.form);
  for (const RowCase& row : kRowCases) {
    if (row.form != c.form) continue;
    EXPECT_EQ(form.label(row.label).caption, Caption(WordAt(original, ShownOffset(row, 6))));
  }
  session.click(c.form, c.box);
  const app::ProgramExit exit = session.expect_exit([&] { session.type("1"); });
  EXPECT_EQ(exit.status, 255);
  EXPECT_EQ(exit.message, "Path/File access error");
  EXPECT_EQ(exit.module, c.module);
  EXPECT_EQ(session.bytes(), original);
}

std::string ModuleName(const ::testing::TestParamInfo<ModuleCase>& param) {
  return param.param.module;
}

INSTANTIATE_TEST_SUITE_P(SevenScreens, ValueReadOnlyTest, ::testing::ValuesIn(kModules),
                         ModuleName);

}  // namespace
}  // namespace veldanor
