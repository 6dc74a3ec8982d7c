#include <gtest/gtest.h>

#include "forms/application.hpp"
#include "forms/form.hpp"
#include "forms/text_layout.hpp"
#include "support/outside_forms.hpp"

namespace veldanor::forms {
namespace {

using namespace std::string_literals;

constexpr FormSpec kForm{"Edit", "EDIT", "", 0, 0, 20, 60, {7, 0}};
// Multi-line box 8 x 12: inside 6 rows of 10 columns.
constexpr ControlSpec kControls[] = {
    {ControlKind::TextBox, "Text1", 0, 0, 8, 12, {7, 0}, "", 0, kMultiLine},
    {ControlKind::TextBox, "Text2", 9, 0, 3, 7, {3, 0}, "", 1},
};

struct TextBoxTest : ::testing::Test {
  testing::OutsideForms outside;
  Application app;
  Form form{kForm, kControls};
  TextBox& box = form.text_box("Text1");
  TextBox& single = form.text_box("Text2");
  std::vector<std::string> changes;

  TextBoxTest() {
    outside.attach(app);
    app.add(form);
    app.show(form);
    box.on_change = [this] { changes.push_back(box.text()); };
    single.on_change = [this] { changes.push_back(single.text()); };
  }
  void key(Key k, int times = 1) {
    for (int i = 0; i < times; ++i) app.key(Press(k));
  }
  void type(std::string_view ascii) {
    for (char ch : ascii) app.key(Type(static_cast<unsigned char>(ch)));
  }
  void overtype() { app.set_insert_mode(false); }
};

TEST_F(TextBoxTest, InsertAddsAtTheCursorAndEveryKeystrokeIsAChange) {
  type("ac");
  key(Key::Left);
  type("b");
  EXPECT_EQ(box.text(), "abc");
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ac", "abc"}));
}

TEST_F(TextBoxTest, OvertypeReplacesACrLfPairAsOneCharacterAndAppendsAtTheEnd) {
  box.set_text_quietly("a\r\nb");
  overtype();
  box.set_cursor_pos(1);
  type("X");
  EXPECT_EQ(box.text(), "aXb");
  key(Key::End);
  type("YZ");
  EXPECT_EQ(box.text(), "aXbYZ");
}

TEST_F(TextBoxTest, OvertypingACharacterWithItselfIsStillAChange) {
  box.set_text_quietly("7");
  overtype();
  box.set_cursor_pos(0);
  type("7");
  EXPECT_EQ(changes, (std::vector<std::string>{"7"}));
}

TEST_F(TextBoxTest, EnterBeepsInASingleLineBox) {
  key(Key::Tab);
  for (bool insert : {true, false}) {
    app.set_insert_mode(insert);
    const int beeps = outside.beeps();
    key(Key::Enter);
    EXPECT_EQ(outside.beeps(), beeps + 1);
    EXPECT_EQ(single.text(), "");
  }
  EXPECT_TRUE(changes.empty());
}

// A character or Enter typed into a box that may hold `max_length` bytes; the NUL bytes that
// end a text after the cursor make room.
struct EditCase {
  std::string_view name;
  std::string text;
  std::size_t cursor;
  std::size_t max_length;
  bool insert;
  KeyEvent event;
  std::string expected;  // the text before, when the keystroke is refused
  std::size_t expected_cursor;
  bool refused;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class TextBoxEdit : public TextBoxTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextBoxEdit, TakesTheKeystrokeWhenItFitsOrRefusesItWithABeep) {
  const EditCase& c = GetParam();
  box.max_length = c.max_length;
  box.set_text_quietly(c.text);
  box.set_cursor_pos(c.cursor);
  app.set_insert_mode(c.insert);
  app.key(c.event);
  EXPECT_EQ(box.text(), c.expected);
  EXPECT_EQ(box.cursor_pos(), c.expected_cursor);
  EXPECT_EQ(outside.beeps(), c.refused ? 1 : 0);
  EXPECT_EQ(changes, c.refused ? std::vector<std::string>{} : std::vector{c.expected});
}

constexpr bool kInsert = true, kOvertype = false;
const KeyEvent kEnter = Press(Key::Enter);
const KeyEvent kTypeX = Type(U'x');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxEdit,
    ::testing::Values(
        // Characters in insert mode.
        EditCase{"InsertUsesTheLastNul", "ab\0\0"s, 2, 4, kInsert, kTypeX, "abx\0"s, 3, false},
        EditCase{"InsertIntoTheNuls", "ab\0\0"s, 3, 4, kInsert, kTypeX, "ab\0x"s, 4, false},
        EditCase{"InsertIntoAFullText", "abcd"s, 2, 4, kInsert, kTypeX, "abcd"s, 2, true},
        EditCase{"InsertAfterTheNuls", "ab\0\0"s, 4, 4, kInsert, kTypeX, "ab\0\0"s, 4, true},
        EditCase{"InsertBeforeANulInside", "a\0bc"s, 0, 4, kInsert, kTypeX, "a\0bc"s, 0, true},
        EditCase{"InsertBelowTheLimitKeepsTheNuls", "ab\0"s, 2, 4, kInsert, kTypeX, "abx\0"s, 3,
                 false},
        // Characters in overtype mode.
        EditCase{"OvertypeANul", "ab\0\0"s, 2, 4, kOvertype, kTypeX, "abx\0"s, 3, false},
        EditCase{"OvertypeAtTheEndOfAFullText", "abcd"s, 4, 4, kOvertype, kTypeX, "abcd"s, 4, true},
        EditCase{"OvertypeAtTheEndAfterNuls", "ab\0\0"s, 4, 4, kOvertype, kTypeX, "ab\0\0"s, 4,
                 true},
        // Enter adds CR LF, two bytes, in either mode.
        EditCase{"EnterInsertUsesTwoNuls", "ab\0\0"s, 1, 4, kInsert, kEnter, "a\r\nb"s, 3,
                 false},
        EditCase{"EnterInsertWithOneNul", "abc\0"s, 1, 4, kInsert, kEnter, "abc\0"s, 1, true},
        EditCase{"EnterInsertIntoAFullText", "abcd"s, 4, 4, kInsert, kEnter, "abcd"s, 4, true},
        EditCase{"EnterOvertypeKeepsTheCharacter", "AB\r\nCD"s, 1, TextBox::kMaxLength,
                 kOvertype, kEnter, "A\r\nB\r\nCD"s, 3, false},
        EditCase{"EnterOvertypeOnACrLf", "a\r\nb"s, 1, TextBox::kMaxLength, kOvertype, kEnter,
                 "a\r\n\r\nb"s, 3, false},
        EditCase{"EnterOvertypeUsesTwoNuls", "ab\0\0"s, 1, 4, kOvertype, kEnter, "a\r\nb"s, 3,
                 false},
        EditCase{"EnterOvertypeWithOneNul", "abc\0"s, 1, 4, kOvertype, kEnter, "abc\0"s, 1, true},
        EditCase{"EnterOvertypeIntoAFullText", "abcd"s, 0, 4, kOvertype, kEnter, "abcd"s, 0, true}),
    [](const ::testing::TestParamInfo<EditCase>& test) { return std::string(test.param.name); });
// clang-format on

// End goes to the end of the cursor's row, but never into the NUL bytes that end the text.
struct EndCase {
  std::string_view name;
  bool multi_line;
  std::string text;
  std::size_t cursor;
  std::size_t expected;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class TextBoxEnd : public TextBoxTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TextBoxEnd, StopsBeforeTheTrailingNuls) {
  const EndCase& c = GetParam();
  TextBox& target = c.multi_line ? box : single;
  form.focus(target);
  target.set_text_quietly(c.text);
  target.set_cursor_pos(c.cursor);
  key(Key::End);
  EXPECT_EQ(target.cursor_pos(), c.expected);
  EXPECT_TRUE(changes.empty());
}

// The multi-line box has rows of 10 columns.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxEnd,
    ::testing::Values(EndCase{"SingleLinePlain", false, "abc"s, 0, 3},
                      EndCase{"SingleLineNuls", false, "ab\0\0\0"s, 0, 2},
                      EndCase{"SingleLineFromInsideTheNuls", false, "ab\0\0\0"s, 4, 2},
                      EndCase{"SingleLineNulInside", false, "a\0b\0"s, 0, 3},
                      EndCase{"SingleLineOnlyNuls", false, "\0\0\0"s, 2, 0},
                      EndCase{"RowOfTextBeforeNuls", true, "ab\r\ncd\0\0"s, 0, 2},
                      EndCase{"LastRowOfText", true, "ab\r\ncd\0\0"s, 4, 6},
                      EndCase{"WrappedRowAndNuls", true, "one two three\0\0\0"s, 8, 13},
                      // A row of padding alone: the cursor goes back to the text's end.
                      EndCase{"RowOfNulsOnly", true, "abc"s + std::string(20, '\0'), 15, 3}),
    [](const ::testing::TestParamInfo<EndCase>& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(TextBoxTest, BackspaceAndDeleteRemoveACrLfPairWhole) {
  box.set_text_quietly("a\r\nb");
  box.set_cursor_pos(3);
  key(Key::Backspace);
  EXPECT_EQ(box.text(), "ab");
  box.set_text_quietly("a\r\nb");
  box.set_cursor_pos(1);
  key(Key::Delete);
  EXPECT_EQ(box.text(), "ab");
}

TEST_F(TextBoxTest, ARefusedEditBeepsAndLeavesTheTextAndRaisesNoChange) {
  box.check = [](std::string_view candidate) -> Refusal {
    if (candidate.size() <= 3) return std::nullopt;
    return "too long";
  };
  type("abcd");
  EXPECT_EQ(box.text(), "abc");
  EXPECT_EQ(outside.beeps(), 1);
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(TextBoxTest, TypedCharactersMapToCodePage437AndOthersAreRefused) {
  app.key(Type(U'é'));
  app.key(Type(U'€'));  // no such character in the code page
  EXPECT_EQ(box.text(), "\x82");
  EXPECT_EQ(outside.beeps(), 1);
}

TEST_F(TextBoxTest, BytesAreDrawnAsCodePage437AndLinesBreakAtCrLf) {
  box.set_text_quietly(std::string("\x01\x00z\r\nsecond", 11));
  Screen screen;
  app.compose(screen);
  // The form's inside starts at (1, 1), the box's inside one further in.
  EXPECT_EQ(screen.row_text(2, 2, 10), "☺ z       ");
  EXPECT_EQ(screen.row_text(3, 2, 10), "second    ");
}

// A box of five cells scrolls to show the cursor after a fifth digit; a shorter text scrolls
// it back, so that the box shows what the file holds.
TEST_F(TextBoxTest, ASingleLineBoxScrollsBackWhenItsTextGetsShorter) {
  form.focus(single);
  Screen screen;
  const auto shown = [&] {
    app.compose(screen);
    return screen.row_text(11, 2, 5);  // the form's inside at (1, 1), the box's one further
  };
  type("12345");
  EXPECT_EQ(shown(), "2345 ");
  key(Key::Backspace);
  EXPECT_EQ(single.text(), "1234");
  EXPECT_EQ(shown(), "1234 ");
  key(Key::Backspace, 2);
  EXPECT_EQ(shown(), "12   ");
  // Moving the cursor back within a text that fits never scrolls it away.
  type("3456");
  key(Key::Home);
  EXPECT_EQ(shown(), "12345");
  key(Key::End);
  EXPECT_EQ(shown(), "3456 ");  // the cell after the text holds the cursor
}

TEST_F(TextBoxTest, ClearBoxEmptiesTheBoxInOneChange) {
  box.set_text_quietly("first\r\nsecond");
  box.set_cursor_pos(3);
  key(Key::ClearBox);
  EXPECT_EQ(box.text(), "");
  EXPECT_EQ(box.cursor_pos(), 0u);
  EXPECT_EQ(changes, (std::vector<std::string>{""}));
  // An empty box has nothing to empty: no change, no beep.
  key(Key::ClearBox);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(outside.beeps(), 0);
}

TEST_F(TextBoxTest, UpAndDownKeepTheColumnAcrossRows) {
  box.set_text_quietly("abcdef\r\nxy\r\nlonger");
  box.set_cursor_pos(4);  // "abcd|ef"
  key(Key::Down);
  EXPECT_EQ(box.cursor_pos(), 10u);  // end of "xy"
  key(Key::Down);
  EXPECT_EQ(box.cursor_pos(), 14u);  // "lo|nger"
  key(Key::Up, 2);
  EXPECT_EQ(box.cursor_pos(), 2u);
}

struct WrapCase {
  std::string text;
  int width;
  std::vector<std::string> rows;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksAfterTheLastBlankThatFits) {
  const WrapCase& c = GetParam();
  std::vector<std::string> rows;
  for (const LineSpan& span : LayoutLines(c.text, c.width, true))
    rows.push_back(c.text.substr(span.start, span.end - span.start));
  EXPECT_EQ(rows, c.rows) << "text: " << c.text;
}

INSTANTIATE_TEST_SUITE_P(Rows, WrapTest,
                         ::testing::Values(WrapCase{"", 10, {""}},
                                           WrapCase{"one two three", 10, {"one two ", "three"}},
                                           WrapCase{"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
                                           WrapCase{"a\rb\r\nc", 10, {"a", "b", "c"}},
                                           WrapCase{"ends\r\n", 10, {"ends", ""}},
                                           WrapCase{"lone\nfeed", 20, {"lone\nfeed"}},
                                           WrapCase{"exactly ten!", 12, {"exactly ten!"}},
                                           // Blanks that start a row are kept.
                                           WrapCase{"abc   def", 4, {"abc ", "  ", "def"}}));

// The NUL bytes that pad a field are room, not a word: the last word keeps its row when it
// fits, and the room wraps by itself after it.
INSTANTIATE_TEST_SUITE_P(
    NulRoom, WrapTest,
    ::testing::Values(
        WrapCase{"the overspeed warning."s + std::string(10, '\0'),
                 24,
                 {"the overspeed warning.\0\0"s, std::string(8, '\0')}},
        WrapCase{"one two"s + std::string(3, '\0'), 10, {"one two\0\0\0"s}},
        // A word that does not fit still goes to the next row.
        WrapCase{"one twothree"s + std::string(3, '\0'), 10, {"one ", "twothree\0\0"s, "\0"s}},
        WrapCase{"a\r\nlast word"s + std::string(6, '\0'),
                 10,
                 {"a", "last word\0"s, std::string(5, '\0')}}));

TEST(WrapCaption, KeyboardHelpIntroductionCentresItsSecondRow) {
  std::string caption = "If you don't have or don't use a mouse, the keyboard may be" +
                        std::string(17, ' ') + "used in the following ways:";
  auto rows = WrapCaption(caption, 60);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "If you don't have or don't use a mouse, the keyboard may be ");
  EXPECT_EQ(rows[1], std::string(16, ' ') + "used in the following ways:");
}

TEST(WrapCaption, CountsCharactersNotBytes) {
  EXPECT_EQ(WrapCaption("Öl über ½ Tank", 10), (std::vector<std::string>{"Öl über ½ ", "Tank"}));
  // A word longer than the width is cut between characters, never inside one.
  EXPECT_EQ(WrapCaption("ÄÖÜäöü", 4), (std::vector<std::string>{"ÄÖÜä", "öü"}));
}

TEST(WrapCaption, AWordEndingAtTheWidthKeepsItsRow) {
  EXPECT_EQ(WrapCaption("DON'T BE AFRAID TO ", 18),
            (std::vector<std::string>{"DON'T BE AFRAID TO", " "}));
  EXPECT_EQ(WrapCaption("UP/DOWN ARROWS - Use them to highlight the correct file in black "
                        "before pressing ENTER.",
                        44),
            (std::vector<std::string>{"UP/DOWN ARROWS - Use them to highlight the ",
                                      "correct file in black before pressing ENTER."}));
}

}  // namespace
}  // namespace veldanor::forms
