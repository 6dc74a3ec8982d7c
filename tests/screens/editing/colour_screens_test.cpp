/*
 * Drives the colour-editing screens through a simulated session and checks two results of each
 * action: the bytes of the open file and what the screen shows. A table ties each box to a form, a
 * label and a file offset, and parameterised tests run one case per table row. The tests reach a
 * colour form through the menu and the chooser, type into a box, then compare the whole file with
 * a copy in which just the expected words were replaced. The remaining tests cover drawing, focus
 * order, the stack of open forms and the ways out. RETURN must bring the menu back before a
 * session can take that road again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "forms/screen.hpp"
#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"
#include "text/utf8.hpp"

namespace veldanor::screens {
namespace {

namespace offsets = testing::offsets;
using forms::Key;
using testing::Caption;
using testing::PutWord;
using testing::RandomBytes;
using testing::Session;
using testing::WordAt;

// The word stored for a colour number, and the number shown for a stored word, with 16-bit
// wrap-around.
std::int16_t Stored(int colour) { return static_cast<std::int16_t>(colour - 4096); }
// The sum is made in int and then narrowed, so the result stays within 16 bits: a stored 28672
// gives 32768, which narrows to -32768.
int ShownColour(std::int16_t stored) { return static_cast<std::int16_t>(stored + 4096); }

// Empty when the two files are equal, else the first offset at which they differ.
std::string Difference(const std::string& actual, const std::string& expected) {
  // Sizes are compared first, so the loop below can use an index into one string for the other.
  if (actual.size() != expected.size()) {
    return "size " + std::to_string(actual.size()) + " instead of " +
           std::to_string(expected.size());
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) return "first difference at byte " + std::to_string(i);
  }
  return "";
}

// An expected screen row: blanks, with texts put at their columns.
class ExpectedRow {
 public:
  // A frame's edge from left over width columns: its two ends and what lies between.
  ExpectedRow(int left, int width, char32_t first, char32_t between, char32_t last) {
    // Needs left + width to be at most the row's length, since the cells are indexed unchecked.
    // Left 8 and width 63 put the ends in cells 8 and 70 and the filling in 9 to 69.
    cells_[static_cast<std::size_t>(left)] = first;
    for (int c = left + 1; c < left + width - 1; ++c) cells_[static_cast<std::size_t>(c)] = between;
    cells_[static_cast<std::size_t>(left + width - 1)] = last;
  }
  // Overwrites one cell per code point, so a later call wins where texts overlap. The text must
  // end within the row, as nothing clips it. Returning the row itself lets the calls be chained on
  // a temporary.
  ExpectedRow& at(int col, std::u32string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      cells_[static_cast<std::size_t>(col) + i] = text[i];
    return *this;
  }
  // Encoding waits until the row is complete: a frame character takes three bytes in UTF-8, so
  // columns could not be counted in the encoded text.
  std::string utf8() const { return text::Utf8(cells_); }

 private:
  // Set before the constructor's body runs, so cells that no text reaches stay blank. The
  // parentheses matter: braces would ask for a string made of the listed characters instead of a
  // repeated blank.
  std::u32string cells_ = std::u32string(forms::kScreenCols, U' ');
};

// The user's road to a colour form: "External Colors" on the menu, then the plane.
void OpenColourForm(Session& s, std::string_view check_box) {
  // The menu must be the form in reach, and this click must come first, because it is what opens
  // Cols for the second one.
  s.click(FormId::Chpar, "Check8");
  s.click(FormId::Cols, check_box);
}

// Every colour row of every colour form, with the word the file format gives it.
struct ColourRow {
  const char* check_box;  // on Cols
  FormId form;
  const char* box;
  // The label that shows the current value, not the caption naming the surface. Its number need
  // not follow the box's number: Text3 goes with Label7 on ca.
  const char* label;
  offsets::Field field;
  const char* surface;  // the caption in front of the box
};

// clang-format off
const ColourRow kColourRows[] = {
    {"Check1", FormId::D9, "Text1", "Label4", offsets::kColourDc9FusWngStab, "Fus/Wng/Stab"},
    {"Check1", FormId::D9, "Text2", "Label5", offsets::kColourDc9TailTriangle, "Tail Triang."},
    {"Check1", FormId::D9, "Text3", "Label6", offsets::kColourDc9WindowStrip, "Window Strip"},
    {"Check1", FormId::D9, "Text4", "Label7", offsets::kColourDc9NightWindow, "Night Window"},
    {"Check1", FormId::D9, "Text5", "Label8", offsets::kColourDc9GearNoseEx, "Gear/Nose/Ex"},
    {"Check1", FormId::D9, "Text6", "Label9", offsets::kColourDc9Engines, "Engines"},
    {"Check2", FormId::sp, "Text1", "Label4", offsets::kColourSailplaneWingStabFusTop, "Wing/Stab/Fus Top"},
    {"Check2", FormId::sp, "Text2", "Label5", offsets::kColourSailplaneCanopyFusBottom, "Canopy/Fus Bottom"},
    {"Check3", FormId::ca, "Text1", "Label4", offsets::kColourCamelFuselageWings, "Fuselage/Wings"},
    {"Check3", FormId::ca, "Text2", "Label5", offsets::kColourCamelTopHalfEngCowl, "Top Half Eng Cowl"},
    {"Check3", FormId::ca, "Text3", "Label7", offsets::kColourCamelBotHalfEngCowl, "Bot Half Eng Cowl"},
    {"Check4", FormId::ce0, "Text1", "Label4", offsets::kColourFs50CessnaFuselageTop, "Fuselage Top"},
    {"Check4", FormId::ce0, "Text2", "Label5", offsets::kColourFs50CessnaWingStruts, "Wing/Struts"},
    {"Check4", FormId::ce0, "Text3", "Label7", offsets::kColourFs50CessnaFusBotStbsNoseGr, "Fus Bot/Stbs/Nose Gr"},
    {"Check5", FormId::cea, "Text1", "Label4", offsets::kColourFs50aCessnaFusTopPropSpinner, "Fus Top/Prop Spinner"},
    {"Check5", FormId::cea, "Text2", "Label5", offsets::kColourFs50aCessnaWingStruts, "Wing/Struts"},
    {"Check5", FormId::cea, "Text3", "Label7", offsets::kColourFs50aCessnaFusBotTailProp, "Fus Bot/Tail/Prop"},
    {"Check7", FormId::lea, "Text1", "Label4", offsets::kColourFs50aLearjetFusVertStab, "Fus/Vert Stab"},
    {"Check7", FormId::lea, "Text2", "Label5", offsets::kColourFs50aLearjetWingHorStEngMnts, "Wing/Hor St/Eng Mnts"},
    {"Check7", FormId::lea, "Text3", "Label7", offsets::kColourFs50aLearjetNoseCone, "Nose Cone"},
    {"Check7", FormId::lea, "Text4", "Label13", offsets::kColourFs50aLearjetSideStripe, "Side Stripe"},
    {"Check7", FormId::lea, "Text5", "Label14", offsets::kColourFs50aLearjetWingTankFins, "Wing Tank Fins"},
    {"Check6", FormId::le0, "Text1", "Label4", offsets::kColourFs50LearjetFusVertStab, "Fus/Vert Stab"},
    {"Check6", FormId::le0, "Text2", "Label5", offsets::kColourFs50LearjetWingHorStEngMnts, "Wing/Hor St/Eng Mnts"},
    {"Check6", FormId::le0, "Text3", "Label7", offsets::kColourFs50LearjetNoseCone, "Nose Cone"},
    {"Check6", FormId::le0, "Text4", "Label13", offsets::kColourFs50LearjetSideStripe, "Side Stripe"},
    {"Check6", FormId::le0, "Text5", "Label14", offsets::kColourFs50LearjetWingTankFins, "Wing Tank Fins"},
};
// clang-format on

class ColourRowTest : public ::testing::TestWithParam<std::size_t> {};

// The parameter is an index rather than a row, because the index also supplies the random seed and
// the colour to type.
TEST_P(ColourRowTest, ShowsTheStoredWordAsAColourAndWritesOnlyItsOwnWord) {
  const ColourRow& row = kColourRows[GetParam()];
  const std::string original = RandomBytes(4096, static_cast<std::uint32_t>(GetParam() + 7));
  Session s(original);
  OpenColourForm(s, row.check_box);
  // Stops here if another form came up, since the labels and boxes below are looked up on this
  // one.
  ASSERT_EQ(s.active(), &s.form(row.form));

  forms::Form& form = s.form(row.form);
  // The expected caption is worked out from the untouched bytes, so it checks the loading of the
  // word before anything has been typed.
  EXPECT_EQ(form.label(row.label).caption,
            Caption(ShownColour(WordAt(original, row.field.offset))));
  // The surface is named on the box's middle row, left of the box.
  const forms::Control& box = form.control(row.box);
  // One row is added for the form's frame and one for the box's own top edge. On ce0 the form
  // starts at row 7 and Text1 at inner row 1, so the middle is row 7 + 2 + 1 = 10. The length
  // takes in the cells left of the box and stops before its side.
  const std::string in_front =
      s.compose().row_text(form.row + 2 + box.row, 0, form.col + 1 + box.col);
  EXPECT_NE(in_front.find(std::string(row.surface) + " "), std::string::npos) << in_front;

  // A different number per row, so that two rows sharing one word or label would show.
  const int colour = static_cast<int>(GetParam()) + 3;
  // The click gives the box the focus, which typing needs. The 27 rows type the numbers 3 to 29.
  s.click(row.form, row.box);
  s.type(std::to_string(colour));

  // Patching a copy of the original makes the comparison cover the whole file: a write to a
  // neighbouring word would show as a difference, not just a wrong value in this one.
  std::string expected = original;
  PutWord(expected, row.field.offset, Stored(colour));
  EXPECT_EQ(Difference(s.bytes(), expected), "");
  EXPECT_EQ(WordAt(s.bytes(), row.field.offset), Stored(colour));
  EXPECT_EQ(form.label(row.label).caption, Caption(colour));
}

INSTANTIATE_TEST_SUITE_P(AllColourRows, ColourRowTest,
                         ::testing::Range<std::size_t>(0, std::size(kColourRows)),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                           const ColourRow& row = kColourRows[p.param];
                           // Test names must be unique and hold only letters, digits and
                           // underscores. Box names repeat from form to form, so the check box is
                           // part of the name.
                           return std::string(row.check_box) + "_" + row.box + "_at_" +
                                  std::to_string(row.field.offset);
                         });

// The colour-number rule both ways on ce0's first row.
struct RoundTrip {
  const char* name;
  std::int16_t stored_before;
  const char* typed;  // empty: only shown
  // A number that is not negative has a blank where the minus sign would stand, hence " 3" but
  // "-30000".
  const char* shown_on_load;
  std::int16_t stored_after;
  const char* shown_after;  // after the typing, and again when the form reads the word back
};
// Failure messages and test lists name the case, not its bytes.
inline void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// The last row wraps in both directions: -30000 - 4096 is -34096, which becomes 31440 as a 16-bit
// word, and 31440 + 4096 is 35536, which reads back as -30000. The row before it stays in range:
// 30000 - 4096 is 25904.
const RoundTrip kRoundTrips[] = {
    {"StoredF003Shows3", static_cast<std::int16_t>(0xF003), "", " 3",
     static_cast<std::int16_t>(0xF003), " 3"},
    {"StoredZeroShows4096", 0, "", " 4096", 0, " 4096"},
    {"TypedZeroStoresF000", 25, "0", " 4121", static_cast<std::int16_t>(0xF000), " 0"},
    {"Typed12StoresF00C", 0, "12", " 4096", static_cast<std::int16_t>(0xF00C), " 12"},
    {"Typed30000Stores25904", 0, "30000", " 4096", 25904, " 30000"},
    {"TypedMinus30000Stores31440", 0, "-30000", " 4096", 31440, "-30000"},
};

class ColourRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ColourRoundTripTest, ShowsWritesAndReadsBackAsAColourNumber) {
  const RoundTrip& c = GetParam();
  constexpr std::size_t kFuselageTop = offsets::kColourFs50CessnaFuselageTop.offset;
  std::string bytes = RandomBytes(1024, 3);
  // The word is placed before the session gets the bytes, so the form meets it when it first
  // loads.
  PutWord(bytes, kFuselageTop, c.stored_before);
  Session s(bytes);
  OpenColourForm(s, "Check4");
  // One reference serves the whole test, so the checks after reopening look at the same label
  // object as those before.
  forms::Label& label = s.form(FormId::ce0).label("Label4");
  EXPECT_EQ(label.caption, c.shown_on_load);

  s.click(FormId::ce0, "Text1");
  // With nothing to type, the first two cases check that opening the form and entering the box
  // leave the word as it was.
  s.type(c.typed);
  EXPECT_EQ(WordAt(s.bytes(), kFuselageTop), c.stored_after);
  EXPECT_EQ(label.caption, c.shown_after);

  // RETURN, then the same plane again: the load steps read the word back.
  s.click(FormId::ce0, "Command1");
  // This works because RETURN has just led back to the menu, where the road to the form begins.
  OpenColourForm(s, "Check4");
  EXPECT_EQ(label.caption, c.shown_after);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ColourRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& p) {
                           return std::string(p.param.name);
                         });

class ColourScreens : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no typing carries over. Tests that need
  // chosen bytes make a session of their own beside this one.
  Session s;
};

TEST_F(ColourScreens, EveryDigitWritesAtOnceAndTheLabelFollows) {
  constexpr std::size_t kFusWngStab = offsets::kColourDc9FusWngStab.offset;
  OpenColourForm(s, "Check1");
  forms::Label& label = s.form(FormId::D9).label("Label4");
  s.click(FormId::D9, "Text1");

  s.type("1");
  // The half-typed number is already in the file: 1 - 4096 is -4095, and the next digit makes it
  // 12 - 4096, or -4084.
  EXPECT_EQ(WordAt(s.bytes(), kFusWngStab), -4095);
  EXPECT_EQ(label.caption, " 1");
  s.type("2");
  EXPECT_EQ(WordAt(s.bytes(), kFusWngStab), -4084);
  EXPECT_EQ(label.caption, " 12");

  // An emptied box converts to 0, stored as -4096.
  s.press(Key::Backspace, 2);
  EXPECT_EQ(s.form(FormId::D9).text_box("Text1").text(), "");
  EXPECT_EQ(WordAt(s.bytes(), kFusWngStab), -4096);
  EXPECT_EQ(label.caption, " 0");
}

// Refused with a beep instead of ending the program with "Overflow".
struct Refusal {
  const char* before;
  const char* key;
};

// The keys would make 40000, 32768 and -32769; the last two are one step outside the 16-bit range.
// The limit holds for the typed number itself: 32768 - 4096 would fit in a word, yet the key is
// refused.
const Refusal kRefusals[] = {{"4000", "0"}, {"3276", "8"}, {"-3276", "9"}};

TEST_F(ColourScreens, AKeystrokeThatWouldOverflowBeepsAndWritesNothing) {
  OpenColourForm(s, "Check4");
  forms::Form& ce0 = s.form(FormId::ce0);
  s.click(FormId::ce0, "Text1");
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(std::string(r.before) + " then " + r.key);
    // With the caret at the end, Backspace can reach every character, so each case starts from an
    // empty box.
    s.press(Key::End);
    while (!ce0.text_box("Text1").text().empty()) s.press(Key::Backspace);
    s.type(r.before);
    // The bytes and the beep count are taken after the accepted digits, so the checks below
    // measure the refused key alone. The count runs on from case to case, hence the comparison
    // with one more than before.
    const std::string before = s.bytes();
    const int beeps = s.beeps();

    s.type(r.key);
    EXPECT_EQ(s.beeps(), beeps + 1);
    EXPECT_EQ(ce0.text_box("Text1").text(), r.before);
    EXPECT_EQ(Difference(s.bytes(), before), "");
    EXPECT_EQ(ce0.label("Label4").caption, Caption(std::stoi(r.before)));
    // The form must still be in front, with no message or other form over it.
    EXPECT_EQ(s.active(), &ce0);
  }
  // The box goes on taking keys.
  s.press(Key::Backspace);
  // The last case left "-3276" in the box, so one Backspace makes it -327, stored as -327 - 4096 =
  // -4423.
  EXPECT_EQ(WordAt(s.bytes(), offsets::kColourFs50CessnaFuselageTop.offset), Stored(-327));
}

TEST_F(ColourScreens, OnlyCe0ReadsAWordAgainWhenItsCurrentValueIsClicked) {
  constexpr std::size_t kWingStruts = offsets::kColourFs50CessnaWingStruts.offset;
  std::string bytes = RandomBytes(1024, 5);
  // Three different numbers, so that a label reading a neighbour's word would show the wrong one.
  PutWord(bytes, offsets::kColourFs50CessnaFuselageTop.offset, Stored(1));
  PutWord(bytes, kWingStruts, Stored(5));
  PutWord(bytes, offsets::kColourFs50CessnaFusBotStbsNoseGr.offset, Stored(7));
  Session session(bytes);
  OpenColourForm(session, "Check4");
  forms::Form& ce0 = session.form(FormId::ce0);
  ASSERT_EQ(ce0.label("Label5").caption, " 5");

  // The FS5.0a Learjet's second surface is the same word as this Cessna's second.
  session.show(FormId::lea);
  session.click(FormId::lea, "Text2");
  session.type("9");
  // Hiding lea directly uncovers ce0 as it was. Leaving by RETURN would go back to the menu, and
  // opening ce0 again would read its words afresh and spoil the check.
  session.screens().hide(FormId::lea);
  ASSERT_EQ(session.active(), &ce0);
  // The file and the label now disagree: the word holds 9 while ce0 still shows the 5 it read on
  // loading.
  EXPECT_EQ(WordAt(session.bytes(), kWingStruts), Stored(9));
  EXPECT_EQ(ce0.label("Label5").caption, " 5");

  session.click(FormId::ce0, "Label5");
  EXPECT_EQ(ce0.label("Label5").caption, " 9");
  EXPECT_EQ(ce0.label("Label4").caption, " 1");
  EXPECT_EQ(ce0.label("Label7").caption, " 7");

  // Label4 and Label7 read their own words, and only those.
  session.show(FormId::lea);
  // Both words are changed before either label is clicked, so each click can be seen to refresh
  // one label and leave the other stale.
  session.click(FormId::lea, "Text1");
  session.type("11");
  session.click(FormId::lea, "Text3");
  session.type("12");
  session.screens().hide(FormId::lea);
  session.click(FormId::ce0, "Label4");
  EXPECT_EQ(ce0.label("Label4").caption, " 11");
  // Its word already holds 12, so the old 7 shows that the click on Label4 did not read it.
  EXPECT_EQ(ce0.label("Label7").caption, " 7");
  session.click(FormId::ce0, "Label7");
  EXPECT_EQ(ce0.label("Label7").caption, " 12");

  // On lea a click on a current value does nothing: its word changed through ce0 stays unread.
  session.show(FormId::lea);
  forms::Form& lea = session.form(FormId::lea);
  // Confirms what lea read when it was shown; the last check needs this 9 to differ from the 3
  // typed through ce0.
  ASSERT_EQ(lea.label("Label5").caption, " 9");
  session.show(FormId::ce0);
  session.click(FormId::ce0, "Text2");
  session.type("3");
  session.screens().hide(FormId::ce0);
  session.click(FormId::lea, "Label5");
  EXPECT_EQ(WordAt(session.bytes(), kWingStruts), Stored(3));
  EXPECT_EQ(lea.label("Label5").caption, " 9");
}

TEST_F(ColourScreens, TheTwoLearjetFormsLookAlikeButWriteDifferentWords) {
  // One colour in every colour word, so that both forms show the same numbers.
  std::string bytes = RandomBytes(1024, 9);
  // Steps by two bytes, the size of a word, and counts on the two named fields being the first and
  // last of the colour words.
  for (std::size_t offset = offsets::kColourDc9FusWngStab.offset;
       offset <= offsets::kColourFs50aCessnaFusBotTailProp.offset; offset += 2)
    PutWord(bytes, offset, Stored(4));
  Session session(bytes);

  OpenColourForm(session, "Check6");
  std::vector<std::string> le0_rows;
  // Rows 7 to 23 are the whole form, frame included. They are copied before the typing, which
  // changes both the box and the current value.
  for (int r = 7; r <= 23; ++r) le0_rows.push_back(session.row(r));
  session.click(FormId::le0, "Text1");
  session.type("8");
  session.click(FormId::le0, "Command1");

  // This copy is carried on to the second half: it keeps the first 8 and gains a second one, so
  // two forms sharing a word could not pass both comparisons.
  std::string expected = bytes;
  PutWord(expected, offsets::kColourFs50LearjetFusVertStab.offset, Stored(8));
  EXPECT_EQ(Difference(session.bytes(), expected), "");

  OpenColourForm(session, "Check7");
  // The list starts at screen row 7, so row r is entry r - 7. Both forms are read with the focus
  // on their first box, so the double frame falls in the same place.
  for (int r = 7; r <= 23; ++r) EXPECT_EQ(session.row(r), le0_rows[r - 7]) << "row " << r;
  session.click(FormId::lea, "Text1");
  session.type("8");
  PutWord(expected, offsets::kColourFs50aLearjetFusVertStab.offset, Stored(8));
  EXPECT_EQ(Difference(session.bytes(), expected), "");
}

// Screen columns: the legend and the colour forms stand at column 8, their insides at 9.
TEST_F(ColourScreens, TheLegendStandsAboveTheColourFormAndBothCoverTheChooser) {
  std::string bytes = RandomBytes(1024, 11);
  PutWord(bytes, offsets::kColourFs50CessnaFuselageTop.offset, Stored(5));
  Session session(bytes);
  OpenColourForm(session, "Check4");

  // Each frame is eight cells wide, so a box at column 35 has its right side at column 42. The
  // double set marks the focus.
  const std::u32string_view box_top = U"╔══════╗", box_side = U"║", box_bottom = U"╚══════╝";
  const std::u32string_view button_top = U"┌──────┐", button_bottom = U"└──────┘";
  // The index is the screen row: 0 is blank, 1 to 6 hold the legend, and the form begins at 7 with
  // no gap between them.
  const std::string expected[] = {
      ExpectedRow(0, 80, U' ', U' ', U' ').utf8(),
      ExpectedRow(8, 63, U'┌', U'─', U'┐').at(32, U" COLOR NUMBERS ").utf8(),
      ExpectedRow(8, 63, U'│', U' ', U'│')
          .at(18, U"1=Black")
          .at(35, U"5=Red")
          .at(49, U"9=Yellow")
          .utf8(),
      ExpectedRow(8, 63, U'│', U' ', U'│')
          .at(18, U"2=Dark Gray")
          .at(35, U"6=Green")
          .at(49, U"10=Brown")
          .utf8(),
      ExpectedRow(8, 63, U'│', U' ', U'│')
          .at(18, U"3=Light Gray")
          .at(35, U"7=Blue")
          .at(49, U"11=Tan")
          .utf8(),
      ExpectedRow(8, 63, U'│', U' ', U'│')
          .at(18, U"4=White")
          .at(35, U"8=Orange")
          .at(49, U"12=Brick")
          .utf8(),
      ExpectedRow(8, 63, U'└', U'─', U'┘').utf8(),
      ExpectedRow(8, 63, U'╔', U'═', U'╗')
          .at(13, U" Choose a Box and Type a Number (CV = Current Value) ")
          .utf8(),
      ExpectedRow(8, 63, U'║', U' ', U'║').utf8(),
      // Text1 has the focus, so its frame is double.
      ExpectedRow(8, 63, U'║', U' ', U'║').at(35, box_top).at(46, U"CV").at(57, button_top).utf8(),
      ExpectedRow(8, 63, U'║', U' ', U'║')
          .at(13, U"Fuselage Top")
          .at(35, box_side)
          .at(42, box_side)
          .at(44, U" 5")
          .at(57, U"│RETURN│")
          .utf8(),
      ExpectedRow(8, 63, U'║', U' ', U'║').at(35, box_bottom).at(57, button_bottom).utf8(),
  };
  for (int r = 0; r < static_cast<int>(std::size(expected)); ++r)
    EXPECT_EQ(session.row(r), expected[r]) << "row " << r;

  const forms::Screen screen = session.compose();
  // The next box down has a single frame, because the focus is on Text1.
  EXPECT_EQ(screen.row_text(14), ExpectedRow(8, 63, U'║', U' ', U'║')
                                     .at(35, U"┌──────┐")
                                     .at(46, U"CV")
                                     .at(55, U"Click RETURN")
                                     .utf8());
  EXPECT_EQ(screen.row_text(23), ExpectedRow(8, 63, U'╚', U'═', U'╝').utf8());
  EXPECT_EQ(screen.row_text(24), ExpectedRow(0, 80, U' ', U' ', U' ').utf8());
  // Nothing of the chooser (rows 4 to 20) nor of the menu beneath shows through.
  EXPECT_EQ(screen.text().find("Carefully"), std::string::npos);
  EXPECT_EQ(screen.text().find("[ ]"), std::string::npos);
  EXPECT_EQ(screen.text().find("FILES"), std::string::npos);
}

TEST_F(ColourScreens, TheLegendDrawsEachNumberInItsOwnColour) {
  OpenColourForm(s, "Check1");
  struct Entry {
    int row, col;
    const char* caption;
    std::uint8_t fore;
  };
  // Twelve numbers share nine foregrounds: 2 and 3 are both drawn in 8, 5 and 12 in 4, and 10 and
  // 11 in 6. The colour alone therefore does not tell the entries apart, so the text is checked
  // too.
  const Entry kLegend[] = {
      {2, 18, "1=Black", 0},  {3, 18, "2=Dark Gray", 8}, {4, 18, "3=Light Gray", 8},
      {5, 18, "4=White", 15}, {2, 35, "5=Red", 4},       {3, 35, "6=Green", 10},
      {4, 35, "7=Blue", 1},   {5, 35, "8=Orange", 12},   {2, 49, "9=Yellow", 14},
      {3, 49, "10=Brown", 6}, {4, 49, "11=Tan", 6},      {5, 49, "12=Brick", 4},
  };
  const forms::Screen screen = s.compose();
  for (const Entry& e : kLegend) {
    SCOPED_TRACE(e.caption);
    // The captions are plain ASCII, so their length in bytes is also their width in cells.
    const int length = static_cast<int>(std::string_view(e.caption).size());
    EXPECT_EQ(screen.row_text(e.row, e.col, length), e.caption);
    for (int c = e.col; c < e.col + length; ++c)
      EXPECT_EQ(screen.at(e.row, c).colours, (forms::Colours{3, e.fore})) << "column " << c;
  }
}

// D9 alone has its "CV" marker and current value on the row above each box.
TEST_F(ColourScreens, D9ShowsItsCurrentValuesAboveItsTwoColumnsOfBoxes) {
  std::string bytes = RandomBytes(1024, 13);
  // One word for each column of boxes, with a one-digit and a two-digit number, so a swap of the
  // two would show.
  PutWord(bytes, offsets::kColourDc9FusWngStab.offset, Stored(2));
  PutWord(bytes, offsets::kColourDc9NightWindow.offset, Stored(10));
  Session session(bytes);
  OpenColourForm(session, "Check1");
  // These are screen rows 8 to 11. The values stand on row 8, and the boxes take up the three rows
  // below it.
  const std::string expected[] = {
      ExpectedRow(8, 63, U'║', U' ', U'║')
          .at(22, U"CV")
          .at(24, U" 2")
          .at(44, U"CV")
          .at(46, U" 10")
          .utf8(),
      ExpectedRow(8, 63, U'║', U' ', U'║')
          .at(22, U"╔══════╗")
          .at(44, U"┌──────┐")
          .at(57, U"┌──────┐")
          .utf8(),
      ExpectedRow(8, 63, U'║', U' ', U'║')
          .at(9, U"Fus/Wng/Stab")
          .at(22, U"║")
          .at(29, U"║")
          .at(31, U"Night Window")
          .at(44, U"│")
          .at(51, U"│")
          .at(57, U"│RETURN│")
          .utf8(),
      ExpectedRow(8, 63, U'║', U' ', U'║')
          .at(22, U"╚══════╝")
          .at(44, U"└──────┘")
          .at(57, U"└──────┘")
          .utf8(),
  };
  for (int r = 0; r < 4; ++r) EXPECT_EQ(session.row(8 + r), expected[r]) << "row " << 8 + r;
}

// Which colour form each of the chooser's check boxes opens, over the legend.
struct Choice {
  const char* check_box;
  FormId form;
  // The boxes are named Text1 up to this number, which lets the Tab test build its expected order.
  int boxes;
};

const Choice kChoices[] = {
    {"Check1", FormId::D9, 6},  {"Check2", FormId::sp, 2},  {"Check3", FormId::ca, 3},
    {"Check4", FormId::ce0, 3}, {"Check5", FormId::cea, 3}, {"Check6", FormId::le0, 5},
    {"Check7", FormId::lea, 5},
};

TEST_F(ColourScreens, EachPlaneShowsTheLegendThenItsFormAndReturnGoesBackToTheMenu) {
  for (const Choice& c : kChoices) {
    SCOPED_TRACE(c.check_box);
    // Each pass starts on the menu, where the RETURN of the pass before must have led.
    s.click(FormId::Chpar, "Check8");
    ASSERT_EQ(s.active(), &s.form(FormId::Cols));
    s.click(FormId::Cols, c.check_box);

    const auto& stack = s.app().stack();
    // Must stop the test when it fails: sizes are unsigned, so size() - 3 on a shorter stack would
    // wrap to a huge index.
    ASSERT_GE(stack.size(), 3u);
    EXPECT_EQ(stack[stack.size() - 3], &s.form(FormId::Cols));
    EXPECT_EQ(stack[stack.size() - 2], &s.form(FormId::Clrs));
    EXPECT_EQ(stack.back(), &s.form(c.form));

    s.click(c.form, "Command1");
    // One RETURN closes all three forms, the chooser included, instead of just the top one.
    EXPECT_FALSE(s.shown(FormId::Clrs));
    EXPECT_FALSE(s.shown(c.form));
    EXPECT_FALSE(s.shown(FormId::Cols));
    EXPECT_EQ(s.active(), &s.form(FormId::Chpar));
    EXPECT_EQ(s.app().stack().size(), 2u);  // the menu over the start screen
  }
}

TEST_F(ColourScreens, FilesAfterAColourFormShowsTheStartScreen) {
  OpenColourForm(s, "Check2");
  s.click(FormId::sp, "Command1");
  s.click(FormId::Chpar, "Command1");
  // Leaving the menu this way closes the file as well, and the start screen is then the only form
  // on the stack.
  EXPECT_FALSE(s.program().file.is_open());
  EXPECT_EQ(s.active(), &s.form(FormId::Testform));
  ASSERT_EQ(s.app().stack().size(), 1u);
  EXPECT_NE(s.row(4).find("VELDANOR 2.2"), std::string::npos) << s.row(4);
}

TEST_F(ColourScreens, ReturnOnTheChooserGoesBackToTheMenu) {
  s.click(FormId::Chpar, "Check8");
  s.click(FormId::Cols, "Command1");
  EXPECT_FALSE(s.shown(FormId::Cols));
  EXPECT_EQ(s.active(), &s.form(FormId::Chpar));
}

TEST_F(ColourScreens, ExitEndsTheProgramFromTheChooserAndFromAColourForm) {
  s.click(FormId::Chpar, "Check8");
  // The exit ends the fixture's program, so the loop below makes a new session for every form.
  EXPECT_EQ(s.expect_exit([&] { s.click(FormId::Cols, "Command2"); }).status, 0);

  for (const Choice& c : kChoices) {
    SCOPED_TRACE(c.check_box);
    Session session;
    OpenColourForm(session, c.check_box);
    const app::ProgramExit exit = session.expect_exit([&] { session.click(c.form, "Command2"); });
    EXPECT_EQ(exit.status, 0);
    // An empty message tells this ordinary end from one that reports an error.
    EXPECT_EQ(exit.message, "");
  }
}

TEST_F(ColourScreens, TabVisitsTheBoxesInOrderThenReturnAndExit) {
  for (const Choice& c : kChoices) {
    SCOPED_TRACE(c.check_box);
    OpenColourForm(s, c.check_box);
    forms::Form& form = s.form(c.form);
    std::vector<std::string> expected;
    for (int i = 1; i <= c.boxes; ++i) expected.push_back("Text" + std::to_string(i));
    // The second Text1 checks that Tab wraps round after the last button. For sp the list is
    // Text1, Text2, Command1, Command2, Text1.
    expected.insert(expected.end(), {"Command1", "Command2", "Text1"});

    std::vector<std::string> visited;
    form.focus(form.control("Text1"));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The name is noted before Tab is pressed, so the list begins with the box that was given
      // the focus.
      visited.push_back(form.focused() ? form.focused()->name() : "none");
      s.press(Key::Tab);
    }
    EXPECT_EQ(visited, expected);
    // Brings back the menu, which the next pass needs.
    s.click(c.form, "Command1");
  }
}

TEST_F(ColourScreens, TheKeyboardAloneOpensAFormVisitsItsBoxesAndReturns) {
  s.click(FormId::Chpar, "Check8");
  // Tab order on the chooser: the seven planes, RETURN, EXIT. Check7 is the FS5.0a Learjet.
  forms::Form& cols = s.form(FormId::Cols);
  ASSERT_EQ(cols.focused(), &cols.control("Check1"));
  s.press(Key::Tab, 6);
  ASSERT_EQ(cols.focused(), &cols.control("Check7"));
  // A blank ticks the focused check box, and that opens the form just as a click does.
  s.type(" ");
  forms::Form& lea = s.form(FormId::lea);
  ASSERT_EQ(s.active(), &lea);

  std::vector<std::string> visited;
  // The form has seven stops, so eight Tabs go once round and one further. The eighth name noted
  // is Text1 again, and the focus ends on Text2.
  for (int i = 0; i < 8; ++i) {
    visited.push_back(lea.focused() ? lea.focused()->name() : "none");
    s.press(Key::Tab);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Text1", "Text2", "Text3", "Text4", "Text5",
                                               "Command1", "Command2", "Text1"}));

  ASSERT_EQ(lea.focused(), &lea.control("Text2"));
  s.type("6");
  EXPECT_EQ(WordAt(s.bytes(), offsets::kColourFs50aLearjetWingHorStEngMnts.offset), Stored(6));
  // From Text2 the four Tabs pass Text3, Text4 and Text5 and land on Command1.
  s.press(Key::Tab, 4);  // RETURN
  s.press(Key::Enter);
  EXPECT_FALSE(s.shown(FormId::lea));
  EXPECT_FALSE(s.shown(FormId::Cols));
  EXPECT_EQ(s.active(), &s.form(FormId::Chpar));
}

}  // namespace
}  // namespace veldanor::screens
