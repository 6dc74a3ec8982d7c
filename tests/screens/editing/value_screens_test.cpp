// The seven value screens: engines, fuel, aircraft properties, control surfaces, manoeuvring,
// thrust and horsepower, driven headless through the whole program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"

namespace veldanor {
namespace {

namespace offsets = testing::offsets;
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
  // The set keeps the offsets sorted and unique, so a result can be compared directly with
  // WordBytes and passed to std::includes.
  std::set<std::size_t> changed;
  for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    // The two length tests come before the indexing, so neither text is read past its end. A file
    // grown from 10 to 12 bytes reports 10 and 11 as changed.
    if (i >= before.size() || i >= after.size() || before[i] != after[i]) changed.insert(i);
  }
  return changed;
}

// Changes a word of the file in place, as another program might while the file is open.
void PokeWord(const std::string& path, off_t offset, std::int16_t value) {
  // Opened without O_CREAT or O_TRUNC: the file must exist already, and everything outside the two
  // bytes written stays as it was.
  const int fd = ::open(path.c_str(), O_WRONLY);
  // A failed ASSERT returns from this helper but not from the test that called it, so the caller
  // has to check the file itself before relying on the change.
  ASSERT_GE(fd, 0);
  // Words are stored low byte first: 99 becomes 0x63, 0x00. Masking after the shift gives the
  // right high byte for negative values too.
  const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                  static_cast<unsigned char>((value >> 8) & 0xFF)};
  EXPECT_EQ(::pwrite(fd, bytes, 2, offset), 2);
  ::close(fd);
}

// Gives the offsets of both bytes of the words that begin at the given offsets: {10, 20} becomes
// {10, 11, 20, 21}. This is the form in which ChangedBytes reports its result.
std::set<std::size_t> WordBytes(std::initializer_list<std::size_t> offsets) {
  std::set<std::size_t> bytes;
  for (std::size_t offset : offsets) bytes.insert({offset, offset + 1});
  return bytes;
}

// Every value row of the seven screens, with the bytes the file format gives its field.
struct RowCase {
  // Used for the test name and in failure messages; the screen itself is chosen by the FormId
  // below.
  const char* form_name;
  FormId form;
  // Name of the control that is clicked and typed into; the label below names the one that shows
  // the value held in the file.
  const char* box;
  const char* label;
  // Offsets here are those before a layout's shift is applied; at(), second_at() and shown_at()
  // take the shift and give the place in an actual file.
  offsets::Field field;
};
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay in the same
// namespace as the struct.
inline void PrintTo(const RowCase& c, std::ostream* os) { *os << c.form_name << "." << c.box; }

// Several tests filter this table by form to find the rows of a screen, so a missing row also goes
// unchecked there. The first row listed for a form is the one ShowingAgainReadsTheFileOpenNow
// types into.
constexpr RowCase kRowCases[] = {
    {"Engs", FormId::Engs, "Text1", "Label9", offsets::kEngineCount},
    {"Engs", FormId::Engs, "Text3", "Label11", offsets::kOverspeedWarning},
    {"Fuel", FormId::Fuel, "Text1", "Label9", offsets::kMainTankCapacity},
    {"Fuel", FormId::Fuel, "Text2", "Label10", offsets::kAuxTankCapacity},
    {"Acpr", FormId::Acpr, "Text1", "Label16", offsets::kGearType},
    {"Acpr", FormId::Acpr, "Text2", "Label17", offsets::kDryWeight},
    {"Acpr", FormId::Acpr, "Text3", "Label18", offsets::kWingArea},
    {"Acpr", FormId::Acpr, "Text4", "Label19", offsets::kCrashResistance},
    {"Cosu", FormId::Cosu, "Text1", "Label12", offsets::kFlapsDrag},
    {"Cosu", FormId::Cosu, "Text2", "Label13", offsets::kFlapsLift},
    {"Cosu", FormId::Cosu, "Text3", "Label14", offsets::kSpoilerDrag},
    {"Cosu", FormId::Cosu, "Text4", "Label15", offsets::kGearDrag},
    {"Manu", FormId::Manu, "Text1", "Label8", offsets::kRollRate},
    {"Manu", FormId::Manu, "Text2", "Label9", offsets::kPitchRate},
    {"Manu", FormId::Manu, "Text3", "Label10", offsets::kYawRate},
    {"thst", FormId::thst, "Text1", "Label16", offsets::kThrustFs50LearjetDc9},
    {"thst", FormId::thst, "Text2", "Label17", offsets::kThrustFs50aLearjet},
    {"thst", FormId::thst, "Text3", "Label18", offsets::kThrustFs50aDc9},
    {"Hpwr", FormId::Hpwr, "Text1", "Label16", offsets::kHorsepowerFs50Cessna},
    {"Hpwr", FormId::Hpwr, "Text2", "Label17", offsets::kHorsepowerFs50aCessna},
    {"Hpwr", FormId::Hpwr, "Text3", "Label18", offsets::kHorsepowerFs50Camel},
    {"Hpwr", FormId::Hpwr, "Text4", "Label19", offsets::kHorsepowerFs50aCamel},
};

// A layout variant and the value typed into a box of a file of that variant.
struct LayoutCase {
  offsets::Layout layout;
  // The text and the number below must agree, since the test types the one and looks for the other
  // in the file.
  const char* typed;
  std::int16_t value;
};
inline void PrintTo(const LayoutCase& c, std::ostream* os) { PrintTo(c.layout, os); }

// The values include both ends of the signed 16-bit range. The small negative one, -77, is 0xFFB3,
// so a high byte that is not sign-extended shows as well.
constexpr LayoutCase kLayouts[] = {
    {offsets::kLayout3, "1234", 1234},
    {offsets::kLayout4, "-77", -77},
    {offsets::kLayout5, "32767", 32767},
    {offsets::kLayout7, "-32768", -32768},
};

// Runs 22 rows against 4 layouts, 88 tests in all.
class ValueRowTest : public ::testing::TestWithParam<std::tuple<RowCase, LayoutCase>> {};

TEST_P(ValueRowTest, TypingWritesExactlyTheRowsBytesAndShowsTheValue) {
  const auto& [row, typing] = GetParam();
  const offsets::Layout layout = typing.layout;
  // The same field lies at different offsets in different layouts, so both places are worked out
  // from the layout's shift.
  const std::size_t first = row.field.at(layout.shift);
  const std::size_t second = row.field.second_at(layout.shift);
  const bool pair = row.field.kind == offsets::Kind::Pair;
  // The second argument depends on both the field and the layout code, so different combinations
  // fill their files from different numbers.
  std::string original = WithLayoutCode(
      RandomBytes(4096, static_cast<std::uint32_t>(row.field.offset * 16 + layout.code)),
      layout.code);
  // Both bytes of each word differ from the value about to be typed, and a pair's two words
  // from each other, so that a missed or misplaced byte shows.
  PutWord(original, first, static_cast<std::int16_t>(typing.value ^ 0x0101));
  // For 1234, which is 0x04D2, the first word starts as 0x05D3 and the second as 0x06D0.
  // ChangedBytes could not see a write that stored a byte equal to the old one.
  if (pair) PutWord(original, second, static_cast<std::int16_t>(typing.value ^ 0x0202));

  Session session(original);
  session.show(row.form);
  forms::Form& form = session.form(row.form);
  ASSERT_EQ(session.active(), &form);
  // Showing fills every label of the screen from the file and writes nothing.
  for (const RowCase& other : kRowCases) {
    // Labels of other screens are not part of this form, so looking them up here would make no
    // sense.
    if (other.form != row.form) continue;
    // For a pair the label shows one of the two words, and shown_at picks it. The words differ at
    // this point, so a label reading the wrong one fails.
    EXPECT_EQ(form.label(other.label).caption,
              Caption(WordAt(original, other.field.shown_at(layout.shift))))
        << other.label;
  }
  // This has to come before the typing; afterwards a write made by the showing could not be told
  // from one made by a keystroke.
  EXPECT_EQ(session.bytes(), original);

  session.click(row.form, row.box);
  // Typing goes to the focused control, so without this check a click that missed would put the
  // value in another row's field.
  ASSERT_EQ(form.focused(), &form.control(row.box));
  // The box writes at each accepted keystroke, so the field passes through 1, 12 and 123 on the
  // way to 1234. What is compared below is the state after the last one.
  session.type(typing.typed);

  const std::string after = session.bytes();
  if (pair) {
    // Equality of the sets tests two things at once: both words were written in full, and no byte
    // elsewhere in the file changed.
    EXPECT_EQ(ChangedBytes(original, after), WordBytes({first, second}));
    EXPECT_EQ(WordAt(after, second), typing.value);
  } else {
    EXPECT_EQ(ChangedBytes(original, after), WordBytes({first}));
  }
  EXPECT_EQ(WordAt(after, first), typing.value);
  EXPECT_EQ(form.label(row.label).caption, Caption(typing.value));
  // The other rows' labels keep what the showing put there.
  for (const RowCase& other : kRowCases) {
    // Wrapping one side in a string_view compares the characters; two const char pointers would be
    // compared by address.
    if (other.form != row.form || std::string_view(other.box) == row.box) continue;
    EXPECT_EQ(form.label(other.label).caption,
              Caption(WordAt(original, other.field.shown_at(layout.shift))))
        << other.label;
  }
}

// Builds names such as Fuel_Text2_LayoutCode4. GoogleTest requires them to be unique within the
// suite and to hold only letters, digits and underscores.
std::string RowCaseName(const ::testing::TestParamInfo<ValueRowTest::ParamType>& param) {
  const RowCase& row = std::get<0>(param.param);
  return std::string(row.form_name) + "_" + row.box + "_LayoutCode" +
         std::to_string(std::get<1>(param.param).layout.code);
}

INSTANTIATE_TEST_SUITE_P(EveryRowEveryLayout, ValueRowTest,
                         ::testing::Combine(::testing::ValuesIn(kRowCases),
                                            ::testing::ValuesIn(kLayouts)),
                         RowCaseName);

// --- What the screen shows ---------------------------------------------------------------

std::string WithoutTrailingBlanks(std::string row) {
  // In a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
  // erased and the result is empty.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// A screen row and its expected text, written without trailing blanks because the drawn row is
// compared after they are cut off.
struct DrawnRow {
  int row;
  const char* text;
};

// The engines screen is one column narrower than the menu, whose right edge stays in sight.
TEST(ValueScreens, EngsDrawsItsControlsWhereTheTableHasThem) {
  std::string bytes = WithLayoutCode(RandomBytes(4096, 2), 3);
  // Fixed values replace the random ones so that the captions in the drawing are known. The plain
  // offset, with no shift, is right for a file with layout code 3.
  PutWord(bytes, offsets::kEngineCount.offset, 2);
  PutWord(bytes, offsets::kOverspeedWarning.offset, 498);
  Session session(bytes);
  session.show(FormId::Engs);
  // Text1, which has the focus when the screen opens, is drawn with a double frame and Text3 with
  // a single one. A change of the starting focus would therefore break these rows. Rows not listed
  // are not checked.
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
  PutWord(bytes, offsets::kThrustFs50LearjetDc9.offset, 10000);
  // The three values cover the forms a caption takes: a number that is not negative gets a blank
  // where the sign would stand, as in \" 10000\" and \" 0\", while -1 begins with its minus.
  PutWord(bytes, offsets::kThrustFs50aLearjet.offset, -1);
  PutWord(bytes, offsets::kThrustFs50aDc9.offset, 0);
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
  // Sent straight to the program as one key event, so a step can be a character or an editing key.
  forms::KeyEvent key;
  std::string_view box_text;
  // The test reads this only for steps that are neither refused nor a Left key; for the others it
  // expects the word of the last writing step to be still there.
  std::int16_t word;
  bool refused = false;  // beeps, leaves box, file and label as they were
};

// Meant for ASCII characters: a negative char would turn into a huge code point in the cast.
forms::KeyEvent Ch(char ch) { return forms::Type(static_cast<char32_t>(ch)); }

struct SequenceCase {
  const char* name;
  // A vector member rules out a constexpr table here, so kSequences is const and may be filled at
  // program start.
  std::vector<Step> steps;
};
// Failure messages and test lists name the case, not its bytes.
inline void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// These two keys must stay above kSequences. Objects in one source file are initialised in the
// order of their definitions, and the table copies them.
const forms::KeyEvent kBackspace = forms::Press(forms::Key::Backspace);
const forms::KeyEvent kLeft = forms::Press(forms::Key::Left);

// The limit behind the refusals is 32767, so 4000 is taken and 40000 is not. In the last sequence
// three Left keys move the cursor from the end of 33%000 to just after the percent sign; Backspace
// would remove that sign and leave 33000, so the text stays.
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

// DryWeight on the aircraft properties screen, with LayoutCode 3.
TEST_P(ValueKeystrokeTest, EachKeystrokeWritesAtOnceOrIsRefused) {
  constexpr std::size_t kDryWeight = offsets::kDryWeight.offset;
  std::string original = WithLayoutCode(RandomBytes(4096, 7), 3);
  // A recognisable start value that no step expects, with two nonzero bytes, so that the first
  // write has to replace both.
  PutWord(original, kDryWeight, 0x5A5A);
  Session session(original);
  session.show(FormId::Acpr);
  forms::Form& form = session.form(FormId::Acpr);
  session.click(FormId::Acpr, "Text2");
  forms::TextBox& box = form.text_box("Text2");
  forms::Label& label = form.label("Label17");
  ASSERT_EQ(form.focused(), &box);

  // Expected caption and word are carried from step to step. A refused key or a cursor move leaves
  // them alone, and the checks below then demand that file and label still hold the older value.
  std::string caption = label.caption;
  std::int16_t word = 0x5A5A;
  int step_number = 0;
  for (const Step& step : GetParam().steps) {
    // The trace is attached to failures inside this loop pass, which tells which keystroke of the
    // sequence went wrong.
    SCOPED_TRACE("step " + std::to_string(++step_number) + ", box \"" + std::string(step.box_text) +
                 "\"");
    // Taken before the key is sent, since the count runs on through the session and only the
    // difference belongs to this step.
    const int beeps = session.beeps();
    // A value that cannot be converted must end in a beep, not in an exception leaving the key
    // handler. ASSERT stops here because later steps build on this one.
    ASSERT_NO_THROW(session.app().key(step.key));
    EXPECT_EQ(box.text(), step.box_text);
    EXPECT_EQ(session.beeps(), beeps + (step.refused ? 1 : 0));
    // Left changes the cursor but not the text, so it sets no new expectation. Its word in the
    // table is there for the reader.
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
  // A subset is enough, because the loop has already checked the word's value; what matters here
  // is that no other byte changed. std::includes needs sorted ranges, which std::set provides.
  EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), changed.begin(), changed.end()));
}

std::string SequenceName(const ::testing::TestParamInfo<SequenceCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, ValueKeystrokeTest, ::testing::ValuesIn(kSequences),
                         SequenceName);

// The text is the same before and after the second 7, so a program that wrote only when the text
// differed would leave the 99 in place and fail.
TEST(ValueScreens, OvertypingADigitWithItselfWritesItAgain) {
  constexpr std::size_t kEngines = offsets::kEngineCount.offset;
  Session session(WithLayoutCode(RandomBytes(4096, 8), 3));
  session.show(FormId::Engs);
  // No click is needed: Text1 has the focus as soon as the engines screen is shown.
  session.type("7");
  ASSERT_EQ(WordAt(session.bytes(), kEngines), 7);
  // Someone else's change to the file, which only a fresh write undoes.
  PokeWord(session.file_path(), kEngines, 99);
  // Also catches a failure inside PokeWord, whose own assertion cannot stop this test.
  ASSERT_EQ(WordAt(session.bytes(), kEngines), 99);

  // Home puts the cursor on the 7 and Insert turns insert mode off, so the next 7 replaces the old
  // one. In insert mode the box would end up with 77.
  session.press(forms::Key::Home);
  session.press(forms::Key::Insert);
  ASSERT_FALSE(session.app().insert_mode());
  session.type("7");
  EXPECT_EQ(session.form(FormId::Engs).text_box("Text1").text(), "7");
  EXPECT_EQ(WordAt(session.bytes(), kEngines), 7);
}

TEST(ValueScreens, FuelStartsWithABlankAndShowingWritesNothing) {
  constexpr offsets::Field kMainTanks = offsets::kMainTankCapacity;
  std::string original = WithLayoutCode(RandomBytes(4096, 9), 3);
  // Different values in the two words of the pair reveal which one the label reads: it shows 20,
  // the second.
  PutWord(original, kMainTanks.offset, 10);
  PutWord(original, kMainTanks.second, 20);
  Session session(original);
  session.show(FormId::Fuel);
  forms::Form& form = session.form(FormId::Fuel);
  EXPECT_EQ(form.text_box("Text1").text(), " ");
  EXPECT_EQ(form.text_box("Text2").text(), "");
  EXPECT_EQ(form.label("Label9").caption, " 20");
  EXPECT_EQ(session.bytes(), original);

  // Text1 has the focus; the blank stays in the text and does not hinder the number.
  session.type("100");
  // Typing once brings both words of the pair to the same value, whatever they held before.
  EXPECT_EQ(WordAt(session.bytes(), kMainTanks.offset), 100);
  EXPECT_EQ(WordAt(session.bytes(), kMainTanks.second), 100);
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
    {"MainTanks", "Text1", 3, offsets::kMainTankCapacity.at(offsets::kLayout3.shift)},
    {"AuxTanksOfLayoutCode4", "Text2", 4, offsets::kAuxTankCapacity.at(offsets::kLayout4.shift)},
};

class TankPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(TankPairTest, WritesTheFirstWordBeforeTheSecond) {
  const PairCase& c = GetParam();
  // The file ends exactly where the pair begins, so both words lie past its end and each write has
  // to make the file longer.
  const std::string original = WithLayoutCode(RandomBytes(c.first, 14), c.layout_code);
  Session session(original);
  session.show(FormId::Fuel);
  session.click(FormId::Fuel, c.box);

  app::ProgramExit exit;
  {
    // Room for the two bytes of the first word and no more. The limit object lives in its own
    // block, so it is gone before the file is read back and compared.
    const testing::FileSizeLimit limit(c.first + 2);
    // Without a working limit the second write would succeed and the program would not exit, so
    // the rest of the test would mean nothing.
    ASSERT_TRUE(limit.active());
    exit = session.expect_exit([&] { session.type("7"); });
  }
  EXPECT_EQ(exit.status, 255);
  EXPECT_EQ(exit.message, "Disk full");
  EXPECT_EQ(exit.module, "FUEL");
  // The expected file is the original with the word 7 at its end, two bytes longer. Had the second
  // word been written first, that write would have failed and the file would have stayed at its
  // old length.
  std::string expected = original;
  PutWord(expected, c.first, 7);
  EXPECT_EQ(session.bytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(SecondWriteFails, TankPairTest, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PairCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(ValueScreens, AWordPastTheEndReadsZeroAndAWriteExtendsTheFile) {
  // The file is cut short before the word of Text3, so its label has nothing to read and shows
  // zero.
  Session session(WithLayoutCode(RandomBytes(1600, 10), 3));
  session.show(FormId::Hpwr);
  forms::Form& form = session.form(FormId::Hpwr);
  EXPECT_EQ(form.label("Label18").caption, " 0");
  session.click(FormId::Hpwr, "Text3");
  session.type("5");
  const std::string after = session.bytes();
  // The file grows to just past the word written and no further.
  ASSERT_EQ(after.size(), offsets::kHorsepowerFs50Camel.offset + 2);
  EXPECT_EQ(WordAt(after, offsets::kHorsepowerFs50Camel.offset), 5);
}

// --- Navigation ---------------------------------------------------------------------------

struct ScreenCase {
  const char* name;
  FormId form;
  // The name differs between screens: it is Command3 on the aircraft properties screen and
  // Command2 on the other six. Command1 is the return button on all seven.
  const char* exit_button;
  // Says whether the return button shows the menu itself, which can be told only when the menu was
  // hidden beforehand.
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
  // The control is checked before Tab is pressed, so the first pass tests the starting focus and
  // the Tab of the last pass is the one that wraps.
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
  // The menu was lying beneath the screen the whole time; OnlyEngsShowsTheMenuOnReturn tells apart
  // the screens that show it themselves.
  EXPECT_TRUE(session.shown(FormId::Chpar));
  EXPECT_EQ(session.active(), &session.form(FormId::Chpar));
}

TEST_P(ValueScreenTest, ReturnByKeyboard) {
  const ScreenCase& c = GetParam();
  Session session;
  session.show(c.form);
  forms::Form& form = session.form(c.form);
  // Focus is set directly, so a fault in the tab order does not make this test fail as well.
  form.focus(form.control("Command1"));
  session.press(forms::Key::Enter);
  EXPECT_FALSE(session.shown(c.form));
  EXPECT_EQ(session.active(), &session.form(FormId::Chpar));
}

// Only the engines screen shows the menu itself; the others rely on its lying beneath them.
TEST_P(ValueScreenTest, OnlyEngsShowsTheMenuOnReturn) {
  const ScreenCase& c = GetParam();
  Session session;
  // With the menu left in place it would be visible after the return in either case, and the two
  // behaviours could not be distinguished.
  session.screens().hide(FormId::Chpar);
  session.show(c.form);
  session.click(c.form, "Command1");
  EXPECT_FALSE(session.shown(c.form));
  EXPECT_EQ(session.shown(FormId::Chpar), c.return_shows_menu);
  // Where the screen does not bring the menu back, Testform is the form left to become active.
  EXPECT_EQ(session.active(),
            &session.form(c.return_shows_menu ? FormId::Chpar : FormId::Testform));
}

TEST_P(ValueScreenTest, ExitEndsTheProgramWithStatusZero) {
  const ScreenCase& c = GetParam();
  Session session;
  session.show(c.form);
  const app::ProgramExit exit = session.expect_exit([&] { session.click(c.form, c.exit_button); });
  // A chosen exit reports status 0 and no message, unlike the failed writes tested elsewhere,
  // which report 255 and an error text.
  EXPECT_EQ(exit.status, 0);
  EXPECT_EQ(exit.message, "");
}

// The labels show the file open at each showing; the boxes keep what was typed before, and
// a change writes to the file open now.
TEST_P(ValueScreenTest, ShowingAgainReadsTheFileOpenNow) {
  const ScreenCase& c = GetParam();
  // Pointers into kRowCases stay valid, since the table lasts as long as the program.
  std::vector<const RowCase*> rows;
  for (const RowCase& row : kRowCases)
    if (row.form == c.form) rows.push_back(&row);
  // Must come before front(), which is undefined on an empty vector.
  ASSERT_FALSE(rows.empty());
  const RowCase& first_row = *rows.front();

  Session session(WithLayoutCode(RandomBytes(4096, 11), 3));
  session.show(c.form);
  forms::Form& form = session.form(c.form);
  session.click(c.form, first_row.box);
  session.type("3");
  // Kept as the box holds it, not assumed to be \"3\", because the first fuel box starts with a
  // blank.
  const std::string typed = form.text_box(first_row.box).text();
  // Taken after the edit, so the comparison at the end shows that the later keystroke did not
  // reach this file.
  const std::string first_file = session.bytes();
  session.click(c.form, "Command1");
  ASSERT_FALSE(session.shown(c.form));

  // FILES, then another file of another layout variant.
  session.program().file.close();
  // A different layout moves the fields, so a screen that kept its old offsets would show the
  // wrong words and write to the wrong place.
  const std::string second = WithLayoutCode(RandomBytes(4096, 12), offsets::kLayout5.code);
  WriteFile(session.dir().file("OTHER.AIR"), second);
  session.program().file.open("OTHER.AIR");

  session.show(c.form);
  EXPECT_EQ(form.text_box(first_row.box).text(), typed);
  for (const RowCase* row : rows) {
    EXPECT_EQ(form.label(row->label).caption,
              Caption(WordAt(second, row->field.shown_at(offsets::kLayout5.shift))))
        << row->label;
  }
  // Showing the screen again must not store the kept box text: the 3 still in the box belongs to
  // the earlier file.
  EXPECT_EQ(testing::ReadFile(session.dir().file("OTHER.AIR")), second);

  session.click(c.form, first_row.box);
  // End places the cursor behind the kept 3, so the 1 makes 31. At the start of the text it would
  // make 13.
  session.press(forms::Key::End);
  session.type("1");
  const std::string text = form.text_box(first_row.box).text();
  // For the fuel screen this is the first word of the pair; the second is not looked at here.
  const std::size_t at = first_row.field.at(offsets::kLayout5.shift);
  EXPECT_EQ(WordAt(testing::ReadFile(session.dir().file("OTHER.AIR")), at), 31) << text;
  EXPECT_EQ(testing::ReadFile(session.file_path()), first_file);
}

std::string ScreenName(const ::testing::TestParamInfo<ScreenCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(SevenScreens, ValueScreenTest, ::testing::ValuesIn(kScreens), ScreenName);

struct ModuleCase {
  // The module name expected in the exit report, in capitals even where the form's own name is
  // written differently, as with thst and THST.
  const char* module;
  FormId form;
  const char* box;
};
// Failure messages and test lists name the case, not its bytes.
inline void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.module; }

// One box per screen is enough to see which module reports the error, and the choice of box varies
// between the screens.
constexpr ModuleCase kModules[] = {
    {"ENGS", FormId::Engs, "Text1"}, {"FUEL", FormId::Fuel, "Text2"},
    {"ACPR", FormId::Acpr, "Text3"}, {"COSU", FormId::Cosu, "Text4"},
    {"MANU", FormId::Manu, "Text2"}, {"THST", FormId::thst, "Text3"},
    {"HPWR", FormId::Hpwr, "Text4"},
};

class ValueReadOnlyTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ValueReadOnlyTest, ShowsTheFileAndEndsAtTheFirstKeystroke) {
  const ModuleCase& c = GetParam();
  const std::string original = WithLayoutCode(RandomBytes(4096, 13), offsets::kLayout4.code);
  Session session(original);
  // The session already holds the file open, so it is closed first and reopened below, once the
  // file has become read-only.
  session.program().file.close();
  const testing::ReadOnlyFile read_only(session.file_path());
  // Some users, such as root, may write to a file whatever its permission bits say; the test
  // cannot be carried out then and is skipped.
  if (!read_only.active()) GTEST_SKIP() << "the file cannot be made read-only for this user";
  session.program().file.open("TEST.AIR");
  // Opening succeeds on a read-only file and merely records the lower access, so the failure
  // appears at the first write and not here.
  ASSERT_EQ(session.program().file.access(), air::Access::ReadOnly);

  session.show(c.form);
  forms::Form& form = session.form(c.form);
  for (const RowCase& row : kRowCases) {
    if (row.form != c.form) continue;
    EXPECT_EQ(form.label(row.label).caption,
              Caption(WordAt(original, row.field.shown_at(offsets::kLayout4.shift))));
  }
  session.click(c.form, c.box);
  // One character is enough, because the box writes at the keystroke itself and does not wait for
  // the focus to move or the screen to close.
  const app::ProgramExit exit = session.expect_exit([&] { session.type("1"); });
  EXPECT_EQ(exit.status, 255);
  EXPECT_EQ(exit.message, "Path/File access error");
  EXPECT_EQ(exit.module, c.module);
  // The failed write leaves no trace in the file, not even part of the word.
  EXPECT_EQ(session.bytes(), original);
}

std::string ModuleName(const ::testing::TestParamInfo<ModuleCase>& param) {
  return param.param.module;
}

INSTANTIATE_TEST_SUITE_P(SevenScreens, ValueReadOnlyTest, ::testing::ValuesIn(kModules),
                         ModuleName);

// A value box of five cells scrolls to take a fifth digit, and back as the text gets
// shorter: after 12345 and Backspace it shows 1234, what the file holds.
TEST(ValueBox, ShowsWhatTheFileHoldsAfterItsTextGetsShorter) {
  Session s(WithLayoutCode(RandomBytes(4096, 21), offsets::kLayout3.code));
  // The engines screen is reached through the menu's check box here, not through show(), so the
  // test follows the path a user takes.
  s.click(FormId::Chpar, "Check1");
  s.click(FormId::Engs, "Text1");
  // A lambda, so that the screen is composed afresh at each call. It reads five cells from column
  // 36, counted from zero; the box's left edge is at 35.
  const auto shown = [&s] { return s.compose().row_text(9, 36, 5); };  // the box's inside
  s.type("12345");
  // Five characters and a cursor behind them need six cells, so the text has moved left by one and
  // its 1 is out of sight.
  EXPECT_EQ(shown(), "2345 ");
  s.press(forms::Key::Backspace);
  // With 1234 the text and the cursor fit again. If the box kept its scroll position it would show
  // 234 while the file held 1234.
  EXPECT_EQ(shown(), "1234 ");
  EXPECT_EQ(WordAt(s.bytes(), offsets::kEngineCount.offset), 1234);
  // Three more deletions take 1234 down to 1, and the cells that are no longer used must be blank
  // again.
  s.press(forms::Key::Backspace, 3);
  EXPECT_EQ(shown(), "1    ");
  EXPECT_EQ(WordAt(s.bytes(), offsets::kEngineCount.offset), 1);
}

}  // namespace
}  // namespace veldanor
