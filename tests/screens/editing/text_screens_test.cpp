// The name and reference screen, its help form and the ten description editors, driven
// headless through the whole program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "air/air_file.hpp"
#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"

namespace veldanor::screens {
namespace {

namespace offsets = testing::offsets;
using forms::Key;
using testing::PutWord;
using testing::RandomBytes;
using testing::Session;
using testing::WithLayoutCode;

// At LayoutCode 3.
constexpr std::size_t kNameOffset = offsets::kPlaneName.offset;
constexpr std::size_t kNameWidth = offsets::kPlaneName.width;
// The offsets are those of LayoutCode 3, so a test that uses another code must add that layout's
// shift to the name and reference offsets. The description offsets are used as they stand under
// any code.
constexpr std::size_t kReferenceOffset = offsets::kReferenceFile.offset;
constexpr std::size_t kReferenceWidth = offsets::kReferenceFile.width;
constexpr std::size_t kDescriptionWidth = offsets::kDescriptionWidth;

// Screen positions of the boxes on `text` (the form fills the screen, its inside starts at
// row 1, column 1).
constexpr int kNameRow = 3, kNameCol = 30;
constexpr int kReferenceRow = 6, kReferenceCol = 56;

// The default box name suits the description editors, whose box is Text1 just like the name box on
// `text`. The reference is to the live control, so text read through it later shows the edits made
// in between.
forms::TextBox& Box(Session& s, FormId id, std::string_view name = "Text1") {
  return s.form(id).text_box(name);
}

// Offsets at which two byte strings differ, a size difference counting from the shorter end.
std::vector<std::size_t> Differences(std::string_view before, std::string_view after) {
  // Returning offsets rather than a flag lets a failed expectation print where the bytes moved.
  // "abc" against "aXcd" gives {1, 3}: index 1 differs, and index 3 exists on one side only. Equal
  // strings of equal length give an empty list.
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i)
    if (i >= before.size() || i >= after.size() || before[i] != after[i]) offsets.push_back(i);
  return offsets;
}

// The expected result when two byte strings agree in content and in length. Comparing against it
// makes a failure list the offending offsets.
const std::vector<std::size_t> kNone;

// The string is taken by value, so the caller's copy survives as the "before" side of a
// comparison. The length stays the same while the part fits inside the string. A part running over
// the end lengthens it, and an offset beyond the end throws std::out_of_range.
std::string Replaced(std::string bytes, std::size_t offset, std::string_view part) {
  bytes.replace(offset, part.size(), part);
  return bytes;
}

// Words of screen text with the blanks between them collapsed, for wrapped captions whose
// line breaks are the toolkit's.
std::string Words(std::string_view text) {
  std::string out;
  // The flag starts true, but the check for an empty result keeps a leading blank out. Trailing
  // blanks only set the flag and are never emitted, so "  a   b " becomes "a b".
  bool blank = true;
  for (char ch : text) {
    if (ch == ' ') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += ch;
  }
  return out;
}

std::string RowsText(const forms::Screen& screen, int first_row, int rows, int col, int width) {
  std::string text;
  // The blank added after each row keeps the last word of one row from running into the first word
  // of the next. Words() then collapses any surplus.
  for (int r = first_row; r < first_row + rows; ++r) text += screen.row_text(r, col, width) + " ";
  return text;
}

// The session's file made readable only and opened again, as the start screen would open it.
class ReopenedReadOnly {
 public:
  // The guard is built in the initialiser list, so it is in place before the body closes and
  // reopens the file. The access mode is settled by that second open, since the session had
  // already opened the file before the guard existed.
  explicit ReopenedReadOnly(Session& session) : file_(session.file_path()) {
    session.program().file.close();
    session.program().file.open(session.file_path());
    // The mode actually obtained is recorded, not assumed, so that the tests can skip where the
    // reopening still gave write access.
    read_only_ = session.program().file.access() == air::Access::ReadOnly;
  }

  // False where the file system lets root write anyway (no immutable flag there).
  bool read_only() const { return read_only_; }

 private:
  // Lives as long as this object. The tests declare it after their Session, so it is destroyed
  // first.
  testing::ReadOnlyFile file_;
  bool read_only_ = false;
};

// ---------------------------------------------------------------------------------------------
// The name and reference screen.

using LayoutCase = offsets::Layout;

// Each case pairs a layout code with the distance its two fields are moved. The code is patched
// into random file bytes, and the expected positions are the LayoutCode 3 offsets plus that shift.
class NameAndReference : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(NameAndReference, ShowsTheFieldsAtTheShiftedOffsetsWithoutWriting) {
  const LayoutCase c = GetParam();
  const std::string file = WithLayoutCode(RandomBytes(4096, 7), c.code);
  Session s(file);
  s.click(FormId::Chpar, "Check9");  // "Text" on the menu
  ASSERT_EQ(s.active(), &s.form(FormId::text));
  EXPECT_EQ(Box(s, FormId::text, "Text1").text(), file.substr(kNameOffset + c.shift, kNameWidth));
  EXPECT_EQ(Box(s, FormId::text, "Text2").text(),
            file.substr(kReferenceOffset + c.shift, kReferenceWidth));
  // Filling the boxes from the file must not count as an edit. If it did, showing the screen could
  // write to the file, and this comparison would list the bytes it changed.
  EXPECT_EQ(Differences(file, s.bytes()), kNone);
}

// Changes one byte in each field and checks the whole file after each change. The second check
// compares with the untouched file, so it needs the seeded bytes at both places to differ from the
// typed ones; a new seed could produce a match and drop an offset from the list.
TEST_P(NameAndReference, OvertypingOneCharacterChangesExactlyThatByte) {
  const LayoutCase c = GetParam();
  const std::string file = WithLayoutCode(RandomBytes(4096, 8), c.code);
  Session s(file);
  s.show(FormId::text);
  s.press(Key::Insert);  // overtype
  s.press(Key::Home);
  s.type("X");
  EXPECT_EQ(Differences(Replaced(file, kNameOffset + c.shift, "X"), s.bytes()), kNone);
  // Overtyping swaps one character for another, so the box must still hold the full field width. A
  // typed character that was inserted would have lengthened the text.
  EXPECT_EQ(Box(s, FormId::text, "Text1").text().size(), kNameWidth);

  s.press(Key::Tab);  // to the reference file name
  ASSERT_EQ(s.form(FormId::text).focused(), &s.form(FormId::text).control("Text2"));
  s.press(Key::Home);
  s.press(Key::Right, 3);
  s.type("\xC3\xA9");  // é, byte 0x82 of code page 437
  EXPECT_EQ(Differences(file, s.bytes()),
            (std::vector<std::size_t>{kNameOffset + c.shift, kReferenceOffset + c.shift + 3}));
  EXPECT_EQ(s.bytes()[kReferenceOffset + c.shift + 3], '\x82');
}

TEST_P(NameAndReference, InsertIntoAFullFieldIsRefusedWithABeep) {
  const LayoutCase c = GetParam();
  std::string file = WithLayoutCode(RandomBytes(4096, 9), c.code);
  // Full: the last byte of each field is not NUL, so no padding gives room.
  file[kNameOffset + c.shift + kNameWidth - 1] = 'n';
  // The random bytes could end in NUL by chance, and the box would then have room for the typed
  // character. Forcing both last bytes keeps the refusal independent of the seed.
  file[kReferenceOffset + c.shift + kReferenceWidth - 1] = 'r';
  Session s(file);
  s.show(FormId::text);
  // Insert mode is what a new session starts in. The test depends on it, because in overtype mode
  // a full field would accept the character.
  ASSERT_TRUE(s.app().insert_mode());
  for (std::string_view box : {"Text1", "Text2"}) {
    s.form(FormId::text).focus(s.form(FormId::text).control(box));
    const std::string shown = Box(s, FormId::text, box).text();
    // The beep counter runs over the whole session, so the loop measures the increase for each box
    // instead of expecting a total.
    const int beeps = s.beeps();
    s.type("Z");
    EXPECT_EQ(s.beeps(), beeps + 1) << box;
    EXPECT_EQ(Box(s, FormId::text, box).text(), shown) << box;
  }
  EXPECT_EQ(Differences(file, s.bytes()), kNone);
}

INSTANTIATE_TEST_SUITE_P(LayoutCodes, NameAndReference, ::testing::ValuesIn(offsets::kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& test) {
                           // GoogleTest allows only letters, digits and underscores in a test
                           // name, so the suffix is built from the numeric code.
                           return "LayoutCode" + std::to_string(test.param.code);
                         });

// ---------------------------------------------------------------------------------------------
// Typing into a text field whose end is padded with NUL bytes.

constexpr std::size_t kCe5a = offsets::kDescriptionFs50aCessna.offset;

// One row of the table: the field's bytes before, the keys pressed, the characters typed after
// those keys, and the bytes that must result. `field` and `expected` must have the same length,
// because the file keeps its size, and `beeps` is the total for the session.
struct FieldEditCase {
  std::string_view name;
  FormId form;           // `text` or the FS5.0a Cessna editor
  std::string_view box;  // on `text`: Text1 (name) or Text2 (reference file)
  std::size_t offset;    // of the field, LayoutCode 3
  std::string field;     // its bytes before
  std::vector<Key> keys;
  std::string typed;     // then these characters, UTF-8
  std::string expected;  // its bytes after
  int beeps;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name. Without it
// a failure would dump the raw bytes of the struct.
void PrintTo(const FieldEditCase& c, std::ostream* out) { *out << c.name; }

// Fills up to the width with NUL bytes, which the boxes treat as room for typing. A text longer
// than the width would be cut, so the literals passed in must fit.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

// A plane name of the demo kind: 19 characters and 11 NUL bytes.
const std::string kDemoName = Padded("Demo Single Trainer", kNameWidth);
// Exactly 30 characters, the name's width, so there is no trailing NUL and an insert has to be
// refused.
const std::string kFullName = "Demo Single Trainer Mark Two!!";
// Byte 4, the blank after "Demo", becomes NUL while the last byte stays '!'. The case shows that
// only NUL bytes at the end of a field count as room; one in the middle is content.
const std::string kNameWithANul = Replaced(kFullName, 4, std::string(1, '\0'));
const std::string kHello = Padded("Hello", kDescriptionWidth);

class FieldEdit : public ::testing::TestWithParam<FieldEditCase> {};

// Places the field in random bytes, opens the right form, plays the keys and the text, then checks
// the beeps, the box and the whole file. As an example, the demo name has 11 NUL bytes: of the
// twelve characters "abcdefghijkl", the first eleven use them up and the 'l' is refused with the
// single expected beep.
TEST_P(FieldEdit, PaddingIsRoomAndOnlyTheFieldChanges) {
  const FieldEditCase& c = GetParam();
  // Replaced() overlays the expected bytes on the file further down. With unequal lengths it would
  // cover too much or too little of the field, and the comparison would mean something else.
  ASSERT_EQ(c.field.size(), c.expected.size());
  const std::string file = Replaced(WithLayoutCode(RandomBytes(4096, 16), 3), c.offset, c.field);
  Session s(file);
  s.show(FormId::text);
  if (c.form == FormId::text) {
    s.form(FormId::text).focus(s.form(FormId::text).control(c.box));
  } else {
    // Every case that is not on `text` is reached through Check1, so a new row for another editor
    // would need its own check box here. The assertion after the click catches such a row.
    s.click(FormId::text, "Check1");
    ASSERT_EQ(s.active(), &s.form(c.form));
  }
  ASSERT_TRUE(s.app().insert_mode());
  for (Key key : c.keys) s.press(key);
  // Room is counted in stored bytes, not in UTF-8 bytes: é arrives as two bytes and takes one.
  // Enter needs two, so with 255 characters and one NUL it beeps, and the following "e" still
  // takes the last byte.
  s.type(c.typed);
  // This is the session's total, not a difference, so opening the form and moving the cursor must
  // be silent as well.
  EXPECT_EQ(s.beeps(), c.beeps);
  EXPECT_EQ(Box(s, c.form, c.box).text(), c.expected);
  EXPECT_EQ(Differences(Replaced(file, c.offset, c.expected), s.bytes()), kNone);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldEdit,
    ::testing::Values(
        FieldEditCase{"NameInsertAtTheStart", FormId::text, "Text1", kNameOffset, kDemoName,
                      {Key::Home}, "X", Padded("XDemo Single Trainer", kNameWidth), 0},
        FieldEditCase{"NameInsertAfterEnd", FormId::text, "Text1", kNameOffset, kDemoName,
                      {Key::End}, " 2", Padded("Demo Single Trainer 2", kNameWidth), 0},
        FieldEditCase{"NameInsertUntilThePaddingIsGone", FormId::text, "Text1", kNameOffset,
                      kDemoName, {Key::End}, "abcdefghijkl", "Demo Single Trainerabcdefghijk", 1},
        FieldEditCase{"NameInsertInsideThePadding", FormId::text, "Text1", kNameOffset, kDemoName,
                      {Key::End, Key::Right, Key::Right}, "Q",
                      Padded(std::string("Demo Single Trainer\0\0Q", 22), kNameWidth), 0},
        FieldEditCase{"NameInsertACharacterOfTwoUtf8Bytes", FormId::text, "Text1", kNameOffset,
                      kDemoName, {Key::End}, "\xC3\xA9", Padded("Demo Single Trainer\x82", 30),
                      0},
        FieldEditCase{"NameOvertypeThePadding", FormId::text, "Text1", kNameOffset, kDemoName,
                      {Key::Insert, Key::End}, "ab", Padded("Demo Single Trainerab", kNameWidth),
                      0},
        FieldEditCase{"NameFull", FormId::text, "Text1", kNameOffset, kFullName, {Key::Home}, "Z",
                      kFullName, 1},
        FieldEditCase{"NameWithANulInsideIsFull", FormId::text, "Text1", kNameOffset,
                      kNameWithANul, {Key::Home}, "Z", kNameWithANul, 1},
        FieldEditCase{"ReferenceInsertAtTheStart", FormId::text, "Text2", kReferenceOffset,
                      Padded("DEMO3.AIR", kReferenceWidth), {Key::Home}, "X",
                      Padded("XDEMO3.AIR", kReferenceWidth), 0},
        FieldEditCase{"ReferenceFull", FormId::text, "Text2", kReferenceOffset, "DEMO3XYZ.AIR",
                      {Key::End}, "Z", "DEMO3XYZ.AIR", 1},
        FieldEditCase{"DescriptionInsertAfterEnd", FormId::ce5a, "Text1", kCe5a, kHello,
                      {Key::End}, "!", Padded("Hello!", kDescriptionWidth), 0},
        FieldEditCase{"DescriptionEndFromARowOfPadding", FormId::ce5a, "Text1", kCe5a, kHello,
                      {Key::Down, Key::Down, Key::End}, "!", Padded("Hello!", kDescriptionWidth),
                      0},
        FieldEditCase{"DescriptionEnterInInsertMode", FormId::ce5a, "Text1", kCe5a, kHello,
                      {Key::End, Key::Enter}, "", Padded("Hello\r\n", kDescriptionWidth), 0},
        FieldEditCase{"DescriptionEnterInOvertypeKeepsTheCharacter", FormId::ce5a, "Text1", kCe5a,
                      kHello, {Key::Insert, Key::Right, Key::Enter}, "",
                      Padded("H\r\nello", kDescriptionWidth), 0},
        FieldEditCase{"DescriptionEnterNeedsTwoBytesOfRoom", FormId::ce5a, "Text1", kCe5a,
                      Padded(std::string(255, 'd'), kDescriptionWidth), {Key::Home, Key::Enter},
                      "e", "e" + std::string(255, 'd'), 1}),
    [](const ::testing::TestParamInfo<FieldEditCase>& test) {
      return std::string(test.param.name);
    });
// clang-format on

TEST(NameAndReferenceEdits, AShortFilesNameGrowsTowardsTheFieldsWidthKeepingItsNuls) {
  // The file ends eight bytes into the name: the text is shorter than the field, so a typed
  // character needs none of the padding and the text is written whole, as any longer one is.
  const std::string name("Short\0\0\0", 8);
  // The random part is exactly as long as the name's offset, so the appended eight bytes are the
  // start of the name field and also the end of the file.
  const std::string file = WithLayoutCode(RandomBytes(kNameOffset, 17), 3) + name;
  Session s(file);
  s.show(FormId::text);
  ASSERT_EQ(Box(s, FormId::text, "Text1").text(), name);
  s.press(Key::End);
  s.type("X");
  EXPECT_EQ(s.beeps(), 0);
  EXPECT_EQ(Box(s, FormId::text, "Text1").text(), std::string("ShortX\0\0\0", 9));
  // The three NUL bytes all survive behind the X, so the text is nine bytes and the file is one
  // byte longer than before. The strings are compared whole because the length is part of the
  // result.
  EXPECT_EQ(s.bytes(), file.substr(0, kNameOffset) + std::string("ShortX\0\0\0", 9));
}

// Follows one deleted character through the box, the file and a second showing. The box loses a
// byte at once, while the file keeps its size and gets a NUL in the freed place.
TEST(NameAndReferenceEdits, DeletingTheLastCharacterLeavesANulThatTheNextShowingAgreesWith) {
  const std::string file = WithLayoutCode(RandomBytes(4096, 10), offsets::kLayout4.code);
  const std::size_t ref = offsets::kReferenceFile.at(offsets::kLayout4.shift);
  Session s(file);
  s.show(FormId::text);
  s.press(Key::Tab);
  s.press(Key::End);
  s.press(Key::Backspace);
  const std::string expected_text = file.substr(ref, kReferenceWidth - 1);
  EXPECT_EQ(Box(s, FormId::text, "Text2").text(), expected_text);
  EXPECT_EQ(Differences(Replaced(file, ref + kReferenceWidth - 1, std::string(1, '\0')), s.bytes()),
            kNone);
  // Fifteen columns take in the 12 of the field and a little beyond it, so a stray mark just past
  // the text would show up too.
  const std::string drawn = s.compose().row_text(kReferenceRow, kReferenceCol, 15);

  s.click(FormId::text, "Command1");  // RETURN
  s.click(FormId::Chpar, "Check9");   // "Text"
  ASSERT_EQ(s.active(), &s.form(FormId::text));
  // The field is read again when the screen is shown, so the box now holds 12 bytes with the NUL
  // at the end, where it held 11 after the Backspace.
  EXPECT_EQ(Box(s, FormId::text, "Text2").text(), expected_text + std::string(1, '\0'));
  // A NUL is drawn as a blank, so the two box contents must look the same on the screen although
  // their lengths differ.
  EXPECT_EQ(s.compose().row_text(kReferenceRow, kReferenceCol, 15), drawn);
}

TEST(NameAndReferenceEdits, DeletingEveryCharacterClearsTheField) {
  const std::string file = RandomBytes(4096, 11);
  // The layout code is left random here, so the shift has to be worked out from the word at offset
  // 4 of the file, not taken from a known layout.
  const std::size_t name = offsets::kPlaneName.at(offsets::ShiftFor(testing::WordAt(file, 4)));
  Session s(file);
  s.show(FormId::text);
  // Forty presses exceed the 30 characters of the name. The last ten act on an empty box and must
  // neither fail nor reach the bytes behind the field.
  s.press(Key::Delete, 40);
  EXPECT_EQ(Box(s, FormId::text, "Text1").text(), "");
  EXPECT_EQ(Differences(Replaced(file, name, std::string(kNameWidth, '\0')), s.bytes()), kNone);
}

TEST(NameAndReferenceEdits, AShortFileGivesAShorterNameAndDoesNotGrowByTheFill) {
  // The file ends eight bytes into the name, which starts at offset 72, and holds none of the
  // reference field. The boxes get what is there, and the missing rest must not be added to the
  // file.
  const std::string file = WithLayoutCode(RandomBytes(80, 12), 3);
  Session s(file);
  s.show(FormId::text);
  EXPECT_EQ(Box(s, FormId::text, "Text1").text(), file.substr(kNameOffset));
  EXPECT_EQ(Box(s, FormId::text, "Text2").text(), "");
  EXPECT_EQ(Differences(file, s.bytes()), kNone);

  s.press(Key::End);
  s.press(Key::Backspace);  // seven bytes and one NUL, still 80 bytes
  EXPECT_EQ(Differences(Replaced(file, 79, std::string(1, '\0')), s.bytes()), kNone);
}

TEST(NameAndReferenceEdits, AFileEndingBeforeTheFieldsGivesEmptyBoxesAndNoWrite) {
  // Sixty bytes stop short even of the unshifted name offset, so neither field has a single byte
  // to read.
  const std::string file = WithLayoutCode(RandomBytes(60, 13), 5);
  Session s(file);
  s.show(FormId::text);
  EXPECT_EQ(Box(s, FormId::text, "Text1").text(), "");
  EXPECT_EQ(Box(s, FormId::text, "Text2").text(), "");
  EXPECT_EQ(Differences(file, s.bytes()), kNone);
}

TEST(NameAndReferenceEdits, BytesOfEveryValueAreHeldAndDrawnAsCodePage437) {
  std::string file = WithLayoutCode(RandomBytes(4096, 14), 3);
  // Sized by hand: the literal holds a NUL.
  const char kReference[] =
      "\xFE\xFF\x00\x0D\x0A\x01\x7F\x09\x1B"
      "A B";
  // The array size less the closing NUL gives 12 bytes; building from the bare pointer would stop
  // at the third byte. The literal is split before "A B" because a hexadecimal escape takes every
  // hex digit that follows, and the A would be swallowed into \x1B.
  const std::string reference(kReference, sizeof kReference - 1);
  ASSERT_EQ(reference.size(), kReferenceWidth);
  std::string name;
  // The values 0xE0 to 0xFD are 30 bytes, which fill the name exactly. The two values above them
  // open the reference field.
  for (int b = 0xE0; b <= 0xFD; ++b) name += static_cast<char>(b);
  file = Replaced(Replaced(file, kNameOffset, name), kReferenceOffset, reference);
  Session s(file);
  s.show(FormId::text);
  EXPECT_EQ(Box(s, FormId::text, "Text1").text(), name);
  EXPECT_EQ(Box(s, FormId::text, "Text2").text(), reference);
  const forms::Screen screen = s.compose();
  EXPECT_EQ(screen.row_text(kNameRow, kNameCol, 30), "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²");
  // The width counts screen columns, not UTF-8 bytes. In this one-line box CR, LF, tab and escape
  // are drawn as their code page glyphs and do not move the output; the NUL is drawn as a blank,
  // and 0xFF as a no-break space.
  EXPECT_EQ(screen.row_text(kReferenceRow, kReferenceCol, 12), "■\u00A0 ♪◙☺⌂○←A B");
}

TEST(NameAndReferenceEdits, AReadOnlyFileIsShownAndItsFirstEditEndsTheProgram) {
  constexpr std::size_t kShift = offsets::kLayout4.shift;
  const std::string file = WithLayoutCode(RandomBytes(4096, 15), offsets::kLayout4.code);
  Session s(file);
  const ReopenedReadOnly read_only(s);
  if (!read_only.read_only()) GTEST_SKIP() << "the file system lets root write the file";
  s.show(FormId::text);
  EXPECT_EQ(Box(s, FormId::text, "Text1").text(), file.substr(kNameOffset + kShift, kNameWidth));
  EXPECT_EQ(Box(s, FormId::text, "Text2").text(),
            file.substr(kReferenceOffset + kShift, kReferenceWidth));
  // Showing the fields needs only reading, so the program runs until the first change tries to
  // write. The error then ends it, with the module of the form that made the edit.
  const app::ProgramExit exit = s.expect_exit([&] { s.press(Key::Delete); });
  EXPECT_EQ(exit.status, 255);
  EXPECT_EQ(exit.message, "Path/File access error");
  EXPECT_EQ(exit.module, "TEXT");
  // The failed write must leave nothing behind, not even part of the field.
  EXPECT_EQ(Differences(file, s.bytes()), kNone);
}

// ---------------------------------------------------------------------------------------------
// Layout of `text` and `Thelp`.

TEST(TextLayout, ControlsStandWhereTheTableSaysInTheirColours) {
  Session s;
  s.show(FormId::text);
  const forms::Screen screen = s.compose();
  struct Line {
    int row, col, width;
    std::string_view text;
  };
  const Line lines[] = {
      {1, 15, 49, " Max=Maximum No. of Characters, Including Spaces "},
      {4, 30, 18, "Plane Name  Max=30"},
      {5, 56, 15, "Reference File "},
      {7, 56, 15, " Max=12 (must  "},
      {8, 56, 15, " include .air) "},
      {10, 29, 27, "Plane Description (Max=256)"},
  };
  for (const Line& line : lines)
    EXPECT_EQ(screen.row_text(line.row, line.col, line.width), line.text) << "row " << line.row;
  EXPECT_NE(screen.row_text(0).find("Choose a white box, PRESS INSERT, then type-over text"),
            std::string::npos);
  // The caption is read as three rows of 24 columns and compared word by word, so the test does
  // not depend on where the toolkit breaks its lines.
  EXPECT_EQ(Words(RowsText(screen, 6, 3, 30, 24)),
            "IMPORTANT! Don't forget to press INSERT (You must type OVER text)");
  EXPECT_EQ(Words(RowsText(screen, 12, 6, 30, 47)),
            "To Activate, Choose Plane Upon Which Current One Is Based");

  const char* captions[] = {
      "FS5.0a Cessna", "FS5.0a Learjet", "FS5.0a DC-9", "FS5.0a Sailplane", "FS5.0a Camel",
      "FS5.0 Cessna",  "FS5.0 Learjet",  "FS5.0 DC-9",  "FS5.0 Sailplane",  "FS5.0 Camel"};
  for (int i = 0; i < 10; ++i) {
    // The check boxes stand two rows apart: the first is on row 3, the tenth on 3 + 2 * 9 = 21.
    const int row = 3 + 2 * i;
    EXPECT_NE(screen.row_text(row, 3, 20).find(captions[i]), std::string::npos) << row;
    EXPECT_EQ(screen.at(row, 3).colours.back, 4) << row;
  }
  EXPECT_NE(screen.row_text(22, 34, 8).find("RETURN"), std::string::npos);
  EXPECT_NE(screen.row_text(22, 65, 8).find("EXIT"), std::string::npos);
  EXPECT_NE(screen.row_text(6, 72, 6).find("HELP"), std::string::npos);

  struct Colour {
    int row, col;
    forms::Colours colours;
  };
  const Colour colours[] = {
      {2, 2, {3, 0}},  {kNameRow, kNameCol + 32, {7, 0}},           {4, 30, {1, 7}},
      {6, 30, {3, 4}}, {kReferenceRow, kReferenceCol + 14, {7, 0}}, {12, 30, {7, 0}},
  };
  for (const Colour& c : colours)
    EXPECT_EQ(screen.at(c.row, c.col).colours, c.colours) << c.row << "," << c.col;
  EXPECT_EQ(screen.at(21, 34).colours.back, 9);  // RETURN
  EXPECT_EQ(screen.at(21, 65).colours.back, 4);  // EXIT
  EXPECT_EQ(screen.at(5, 72).colours.back, 12);  // HELP
  // Together with the entry for column 62 in the table above, this pins the right edge of the name
  // box: column 62 still has the box's colours, column 63 already those of the form.
  EXPECT_EQ(screen.at(kNameRow, kNameCol + 33).colours, (forms::Colours{3, 0}));
}

TEST(TextLayout, TabVisitsTheBoxesHelpThePlanesReturnAndExitAndWraps) {
  Session s;
  s.show(FormId::text);
  forms::Form& text = s.form(FormId::text);
  std::vector<std::string> visited;
  // The focused name is recorded before each Tab. Fifteen controls take the focus, so the
  // sixteenth entry is the first box again and proves the wrap.
  for (int i = 0; i < 16; ++i) {
    visited.push_back(text.focused()->name());
    s.press(Key::Tab);
  }
  const std::vector<std::string> expected = {
      "Text1",  "Text2",  "Command3", "Check1", "Check2",  "Check3",   "Check4",   "Check5",
      "Check6", "Check7", "Check8",   "Check9", "Check10", "Command1", "Command2", "Text1"};
  EXPECT_EQ(visited, expected);
  s.click(FormId::text, "Text3");
  // Text3 only displays a caption. Clicking it must not give it the focus, just as Tab passes over
  // it.
  EXPECT_NE(text.focused(), &text.control("Text3"));
  EXPECT_EQ(Box(s, FormId::text, "Text3").text(),
            "To Activate, Choose Plane Upon Which Current One Is Based");
}

TEST(TextLayout, HelpShowsThelpAndOkHidesIt) {
  Session s;
  s.show(FormId::text);
  s.click(FormId::text, "Command3");  // HELP
  forms::Form& help = s.form(FormId::Thelp);
  ASSERT_EQ(s.active(), &help);
  forms::TextBox& box = help.text_box("Text1");
  EXPECT_EQ(box.text(),
            "   FS5 looks for a reference file when it loads each plane.  Ideally, it should be "
            "the same as the plane's file name.  If you have renamed the plane's file name, you "
            "should change the reference file name to be the same as the file name.");
  EXPECT_FALSE(box.can_take_focus());
  EXPECT_EQ(help.focused(), &help.control("Command1"));
  const forms::Screen screen = s.compose();
  // The same text is read back from the five drawn rows, which shows that the box is large enough
  // to display all of it.
  EXPECT_EQ(Words(RowsText(screen, 7, 5, 12, 56)), Words(box.text()));
  EXPECT_NE(screen.row_text(15, 36, 6).find("OK"), std::string::npos);
  // The following five positions mark the edges of the form. Column 70 and row 18 still have its
  // colours, while column 71 and row 19 show those of the screen beneath.
  EXPECT_EQ(screen.at(5, 8).colours, (forms::Colours{7, 0}));
  EXPECT_EQ(screen.at(6, 70).colours, (forms::Colours{7, 0}));
  EXPECT_EQ(screen.at(6, 71).colours, (forms::Colours{3, 0}));
  EXPECT_EQ(screen.at(18, 30).colours, (forms::Colours{7, 0}));
  EXPECT_EQ(screen.at(19, 30).colours, (forms::Colours{3, 0}));

  // Enter works as OK because the button holds the focus from the start, the box itself being
  // unable to take it.
  s.press(Key::Enter);  // OK
  EXPECT_FALSE(s.shown(FormId::Thelp));
  EXPECT_EQ(s.active(), &s.form(FormId::text));
  s.click(FormId::text, "Command3");
  EXPECT_TRUE(s.shown(FormId::Thelp));
  EXPECT_EQ(s.form(FormId::Thelp).text_box("Text1").text(), box.text());
}

TEST(TextLayout, ExitEndsTheProgram) {
  Session s;
  s.show(FormId::text);
  const app::ProgramExit exit = s.expect_exit([&] { s.click(FormId::text, "Command2"); });
  EXPECT_EQ(exit.status, 0);
  EXPECT_EQ(exit.message, "");
}

// ---------------------------------------------------------------------------------------------
// The ten description editors.

struct EditorCase {
  // One row per editor. The module is the name reported when a failed write ends the program, and
  // the offset is absolute, with no layout shift added.
  FormId id;
  const char* name;
  const char* module;
  const char* check_box;  // on `text`
  std::size_t offset;
  int col;  // form position; every editor stands at row 11
};

// Adding an editor means adding a row here, and the Editor tests then run on it. Two details are
// easy to take for slips: ce50 stands one column further right than the others, and le50 and dc50
// edit the same bytes of the file.
const EditorCase kEditors[] = {
    {FormId::ce5a, "ce5a", "CE5A", "Check1", offsets::kDescriptionFs50aCessna.offset, 27},
    {FormId::le5a, "le5a", "LE5A", "Check2", offsets::kDescriptionFs50aLearjet.offset, 27},
    {FormId::dc5a, "dc5a", "DC5A", "Check3", offsets::kDescriptionFs50aDc9.offset, 27},
    {FormId::sa5a, "sa5a", "SA5A", "Check4", offsets::kDescriptionFs50aSailplane.offset, 27},
    {FormId::so5a, "so5a", "SO5A", "Check5", offsets::kDescriptionFs50aCamel.offset, 27},
    {FormId::ce50, "ce50", "CE50", "Check6", offsets::kDescriptionFs50Cessna.offset, 28},
    {FormId::le50, "le50", "LE50", "Check7", offsets::kDescriptionFs50Learjet.offset, 27},
    {FormId::dc50, "dc50", "DC50", "Check8", offsets::kDescriptionFs50Dc9.offset, 27},
    {FormId::sa50, "sa50", "SA50", "Check9", offsets::kDescriptionFs50Sailplane.offset, 27},
    {FormId::so50, "so50", "SO50", "Check10", offsets::kDescriptionFs50Camel.offset, 27},
};

void PrintTo(const EditorCase& c, std::ostream* out) { *out << c.name; }

class Editor : public ::testing::TestWithParam<EditorCase> {
 protected:
  // LayoutCode 5, so that a description wrongly shifted would be read 12 bytes off.
  static std::string File(std::size_t size, std::uint32_t seed) {
    return WithLayoutCode(RandomBytes(size, seed), 5);
  }
  // Goes through the check box, as a user would, so the link between box and editor is tested each
  // time. The function has to return void because ASSERT_EQ leaves it with a plain return.
  void Open(Session& s) {
    s.show(FormId::text);
    s.click(FormId::text, GetParam().check_box);
    ASSERT_EQ(s.active(), &s.form(GetParam().id));
  }
};

TEST_P(Editor, ItsCheckBoxShowsItAndItReadsItsDescriptionWithoutWriting) {
  const EditorCase c = GetParam();
  const std::string file = File(4096, 20);
  Session s(file);
  Open(s);
  EXPECT_EQ(s.form(c.id).name(), c.name);
  EXPECT_EQ(s.form(c.id).module(), c.module);
  // The file has LayoutCode 5, yet the description is expected at its plain offset. An editor that
  // added the shift would show other random bytes and fail here.
  EXPECT_EQ(Box(s, c.id).text(), file.substr(c.offset, kDescriptionWidth));
  EXPECT_EQ(Differences(file, s.bytes()), kNone);
}

TEST_P(Editor, WritesExactlyItsOwnBytes) {
  const EditorCase c = GetParam();
  const std::string file = File(4096, 21);
  Session s(file);
  Open(s);
  s.press(Key::Insert);  // overtype
  s.type("Q");
  EXPECT_EQ(Differences(file, s.bytes()), std::vector<std::size_t>{c.offset});

  // Emptied key by key, every byte of the description ends up NUL and nothing else moves.
  Box(s, c.id).set_cursor_pos(kDescriptionWidth);
  // Each Backspace shortens the text by one character, and the freed place at the end of the field
  // becomes NUL. After 256 of them the box is empty and the file has kept its length.
  s.press(Key::Backspace, static_cast<int>(kDescriptionWidth));
  EXPECT_EQ(Box(s, c.id).text(), "");
  EXPECT_EQ(Differences(Replaced(file, c.offset, std::string(kDescriptionWidth, '\0')), s.bytes()),
            kNone);
  // Overtype mode is still on, but there is nothing to overwrite, so the characters extend the
  // empty text. The file then has "Hello" followed by 251 NUL bytes.
  s.type("Hello");
  EXPECT_EQ(
      Differences(Replaced(file, c.offset, "Hello" + std::string(kDescriptionWidth - 5, '\0')),
                  s.bytes()),
      kNone);
}

// Relies on the seeded description not ending in NUL, since a NUL there would be room and the "Z"
// would be accepted.
TEST_P(Editor, AFullDescriptionRefusesInsertAndBackspaceLeavesANul) {
  const EditorCase c = GetParam();
  std::string file = File(4096, 22);
  Session s(file);
  Open(s);
  const int beeps = s.beeps();
  s.type("Z");
  EXPECT_EQ(s.beeps(), beeps + 1);
  EXPECT_EQ(Differences(file, s.bytes()), kNone);

  Box(s, c.id).set_cursor_pos(kDescriptionWidth);
  s.press(Key::Backspace);
  const std::string last_gone = Replaced(file, c.offset + 255, std::string(1, '\0'));
  EXPECT_EQ(Differences(last_gone, s.bytes()), std::vector<std::size_t>{});

  s.click(c.id, "Command1");  // DONE
  EXPECT_FALSE(s.shown(c.id));
  // DONE hides the form without unloading it, so the next click on the check box has to read the
  // file again; a box left as it was would be one byte short.
  EXPECT_TRUE(s.form(c.id).loaded());
  s.click(FormId::text, c.check_box);
  // The box comes back with all 256 bytes, the last one being the NUL that the Backspace left in
  // the file.
  EXPECT_EQ(Box(s, c.id).text(), last_gone.substr(c.offset, kDescriptionWidth));
}

TEST_P(Editor, AFileEnding119BytesAfterTheOffsetGivesA119ByteBox) {
  const EditorCase c = GetParam();
  // Only 119 of the 256 bytes exist. The box must take that length as it is, without padding, and
  // neither showing nor overtyping may lengthen the file.
  const std::string file = File(c.offset + 119, 23);
  Session s(file);
  Open(s);
  EXPECT_EQ(Box(s, c.id).text(), file.substr(c.offset));
  EXPECT_EQ(Box(s, c.id).text().size(), 119u);
  EXPECT_EQ(Differences(file, s.bytes()), kNone);

  s.press(Key::Insert);
  s.type("Q");  // the fill stops at the file's end
  EXPECT_EQ(Differences(Replaced(file, c.offset, "Q"), s.bytes()), kNone);
}

TEST_P(Editor, AFileEndingBeforeTheOffsetGivesAnEmptyBoxAndNoWrite) {
  const EditorCase c = GetParam();
  // The file stops one byte before the position directly in front of the description, so the read
  // starts beyond the end. This must give an empty box, not an error.
  const std::string file = File(c.offset - 1, 24);
  Session s(file);
  Open(s);
  EXPECT_EQ(Box(s, c.id).text(), "");
  EXPECT_EQ(Differences(file, s.bytes()), kNone);
}

TEST_P(Editor, AReadOnlyFileIsShownAndItsFirstEditEndsTheProgram) {
  const EditorCase c = GetParam();
  const std::string file = File(4096, 25);
  Session s(file);
  const ReopenedReadOnly read_only(s);
  if (!read_only.read_only()) GTEST_SKIP() << "the file system lets root write the file";
  Open(s);
  EXPECT_EQ(Box(s, c.id).text(), file.substr(c.offset, kDescriptionWidth));
  const app::ProgramExit exit = s.expect_exit([&] { s.press(Key::Delete); });
  EXPECT_EQ(exit.status, 255);
  EXPECT_EQ(exit.message, "Path/File access error");
  // The exit names the editor in which the edit was made and not `text`, which lies beneath it.
  EXPECT_EQ(exit.module, c.module);
  EXPECT_EQ(Differences(file, s.bytes()), kNone);
}

TEST_P(Editor, StandsOverTheLowerRightOfTextWithItsBoxAndDone) {
  const EditorCase c = GetParam();
  Session s(File(4096, 26));
  Open(s);
  const forms::Screen screen = s.compose();
  // The form: rows 11 to 24, columns c.col to c.col + 51, light grey over cyan.
  EXPECT_EQ(screen.at(11, c.col - 1).colours, (forms::Colours{3, 0}));
  EXPECT_EQ(screen.at(11, c.col).colours, (forms::Colours{7, 0}));
  EXPECT_EQ(screen.at(24, c.col + 51).colours, (forms::Colours{7, 0}));
  // The form is 52 columns wide, so at column 28 its right neighbour would be column 80, beyond
  // the edge of an 80-column screen. There is nothing to compare in that case.
  if (c.col + 52 < forms::kScreenCols) {
    EXPECT_EQ(screen.at(24, c.col + 52).colours, (forms::Colours{3, 0}));
  }
  // DONE at row 9, column 21 inside; the box's frame from row 12 to 19.
  EXPECT_NE(screen.row_text(22, c.col + 22, 8).find("DONE"), std::string::npos);
  // The top and bottom edges of the frame are compared with each other, so the test does not name
  // the line character. The next check makes sure that they are not merely both blank.
  EXPECT_EQ(screen.row_text(12, c.col + 3, 46), screen.row_text(19, c.col + 3, 46));
  EXPECT_NE(screen.row_text(12, c.col + 3, 1), " ");
  EXPECT_EQ(screen.row_text(20, c.col + 2, 48), std::string(48, ' '));

  forms::Form& editor = s.form(c.id);
  EXPECT_EQ(editor.focused(), &editor.control("Text1"));
  // The editor has just two stops, the box and DONE, so two Tabs come back to the start.
  s.press(Key::Tab);
  EXPECT_EQ(editor.focused(), &editor.control("Command1"));
  s.press(Key::Tab);
  EXPECT_EQ(editor.focused(), &editor.control("Text1"));
}

INSTANTIATE_TEST_SUITE_P(AllTen, Editor, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<EditorCase>& test) {
                           return std::string(test.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Behaviour of the family, shown on one member.

// A description of letters and blanks, with one CR LF at 20.
std::string PlainDescription() {
  // Every seventh character is a blank, at 6, 13, 20 and so on. The CR LF replaces the blank at 20
  // and the letter at 21, so the length stays 256. The last character, at 255, is a letter, which
  // makes the description full: the tests rely on that for their first beep.
  std::string text;
  for (std::size_t i = 0; i < kDescriptionWidth; ++i)
    text += i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26);
  text.replace(20, 2, "\r\n");
  return text;
}

class DescriptionEnter : public ::testing::Test {
 protected:
  // Puts the known text into a random file and opens the editor on it. The layout code stays
  // random, which does no harm because the description's offset does not depend on it.
  DescriptionEnter()
      : file_(Replaced(RandomBytes(4096, 30), kCe5a, PlainDescription())), s_(file_) {
    s_.show(FormId::text);
    s_.click(FormId::text, "Check1");
  }
  forms::TextBox& box() { return Box(s_, FormId::ce5a); }
  // Reads the field from the file's bytes, so a test can check the box and the stored text
  // separately.
  std::string description() { return s_.bytes().substr(kCe5a, kDescriptionWidth); }

  // Must stay declared before the session, because members are initialised in order of declaration
  // and the session is built from this string.
  std::string file_;
  Session s_;
};

TEST_F(DescriptionEnter, InInsertModeAddsCrLf) {
  const std::string plain = PlainDescription();
  box().set_cursor_pos(10);
  const int beeps = s_.beeps();
  s_.press(Key::Enter);  // a full description has no room for it
  EXPECT_EQ(s_.beeps(), beeps + 1);
  EXPECT_EQ(description(), plain);

  // Deleting two characters at position 10 leaves 254 and thereby room for the pair. Enter puts CR
  // LF in the gap, and the text behind it slides back to where it was, so only bytes 10 and 11
  // differ in the end.
  s_.press(Key::Delete, 2);
  s_.press(Key::Enter);
  const std::string expected = plain.substr(0, 10) + "\r\n" + plain.substr(12);
  EXPECT_EQ(box().text(), expected);
  EXPECT_EQ(description(), expected);
  EXPECT_EQ(Differences(file_, s_.bytes()), (std::vector<std::size_t>{kCe5a + 10, kCe5a + 11}));
}

TEST_F(DescriptionEnter, InOvertypeModeAlsoAddsCrLfAndLosesNoCharacter) {
  const std::string plain = PlainDescription();
  s_.press(Key::Insert);
  box().set_cursor_pos(20);  // on the CR LF
  const int beeps = s_.beeps();
  s_.press(Key::Enter);  // a full description has no room for it
  EXPECT_EQ(s_.beeps(), beeps + 1);
  EXPECT_EQ(description(), plain);

  box().set_cursor_pos(kDescriptionWidth);
  s_.press(Key::Backspace, 2);  // room for a pair, written as NUL bytes at the end
  box().set_cursor_pos(10);
  s_.press(Key::Enter);
  // The text moved by two: 10 characters, the new pair and the 244 that remain of the rest make
  // 256. The two characters lost are those removed at the end beforehand, none at the cursor.
  const std::string expected = plain.substr(0, 10) + "\r\n" + plain.substr(10, 244);
  EXPECT_EQ(box().text(), expected);
  EXPECT_EQ(description(), expected);
  const forms::Screen screen = s_.compose();
  // The first text cell is at row 13, column 30: the form stands at 11 and 27, its inside begins
  // one further, and the box's text a further row and two columns on. The new pair ends this row
  // after ten characters and is not drawn itself.
  EXPECT_EQ(screen.row_text(13, 30, 11), plain.substr(0, 10) + " ");
  EXPECT_EQ(screen.row_text(14, 30, 10), plain.substr(10, 10));
}

TEST(DescriptionGlyphs, BytesAboveAsciiAreDrawnAsCodePage437) {
  std::string description;
  // Six lines of 16 values cover 0x80 to 0xDF, the range just below the one the name test draws.
  // With five CR LF pairs between them that makes 106 bytes, well within the field.
  for (int line = 0; line < 6; ++line) {
    if (line > 0) description += "\r\n";
    for (int b = 0; b < 16; ++b) description += static_cast<char>(0x80 + 16 * line + b);
  }
  const std::string file = RandomBytes(kCe5a, 31) + description;  // ends with the description
  Session s(file);
  s.show(FormId::text);
  s.click(FormId::text, "Check1");
  EXPECT_EQ(Box(s, FormId::ce5a).text(), description);
  const forms::Screen screen = s.compose();
  const char* rows[] = {"ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»",
                        "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐", "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(screen.row_text(13 + r, 30, 16), rows[r]) << r;
}

TEST(DescriptionGlyphs, EveryByteValueIsHeldAndWrittenBackAsItWas) {
  std::string description;
  // The 256 values fill the description exactly, each at the offset equal to its value. It ends in
  // 0xFF and so has no padding, and it includes a lone LF and a lone CR, which must not be turned
  // into pairs.
  for (int b = 0; b < 256; ++b) description += static_cast<char>(b);
  const std::string file = Replaced(RandomBytes(4096, 32), kCe5a, description);
  Session s(file);
  s.show(FormId::text);
  s.click(FormId::text, "Check1");
  EXPECT_EQ(Box(s, FormId::ce5a).text(), description);
  s.press(Key::Insert);
  s.type("A");  // overtypes the NUL at the start; every other byte is written as read
  EXPECT_EQ(Differences(file, s.bytes()), std::vector<std::size_t>{kCe5a});
}

// ---------------------------------------------------------------------------------------------
// Editors and the file staying in step.

TEST(EditorsInStep, Le50AndDc50AlwaysShowEachOthersEdits) {
  constexpr std::size_t kShared = offsets::kDescriptionFs50Learjet.offset;  // and the DC-9's
  const std::string file = RandomBytes(4096, 40);
  Session s(file);
  s.show(FormId::text);
  s.show(FormId::le50);
  s.show(FormId::dc50);  // straight over le50
  // Overtype mode belongs to the whole program, so this one key press also serves the typing in
  // le50 further down. In insert mode a full description would refuse the characters.
  s.press(Key::Insert);
  s.type("D");
  EXPECT_EQ(s.bytes()[kShared], 'D');

  s.click(FormId::dc50, "Command1");  // DONE uncovers le50, which reads again
  ASSERT_EQ(s.active(), &s.form(FormId::le50));
  EXPECT_EQ(Box(s, FormId::le50).text()[0], 'D');
  // Each editor keeps its own cursor. That of le50 is still at the start, so one step right places
  // the "L" behind the "D" that dc50 wrote.
  s.press(Key::Right);
  s.type("L");
  EXPECT_EQ(s.bytes().substr(kShared, 2), "DL");

  // The click on `text` puts it over le50; dc50 comes up over both and reads again.
  s.click(FormId::text, "Check8");
  ASSERT_EQ(s.active(), &s.form(FormId::dc50));
  EXPECT_EQ(Box(s, FormId::dc50).text().substr(0, 2), "DL");
  // DONE, clicked last, kept the focus; Tab goes back to the box.
  s.press(Key::Tab);
  ASSERT_EQ(s.form(FormId::dc50).focused(), &Box(s, FormId::dc50));
  // The cursor of dc50 stayed at 1 after its "D", so one step right skips the "L" and the "C"
  // lands at offset 2. In the same way le50 later moves from 2 to 3 for its "E".
  s.press(Key::Right);
  s.type("C");
  s.click(FormId::dc50, "Command1");
  ASSERT_EQ(s.active(), &s.form(FormId::text));

  // le50, still shown beneath `text`, comes to the front by its check box and reads again,
  // so its next edit keeps dc50's.
  s.click(FormId::text, "Check7");
  ASSERT_EQ(s.active(), &s.form(FormId::le50));
  EXPECT_EQ(Box(s, FormId::le50).text().substr(0, 3), "DLC");
  s.press(Key::Right);
  s.type("E");
  EXPECT_EQ(s.bytes().substr(kShared, 4), "DLCE");
  // Four edits from two editors leave four changed bytes. An editor writing from text it had read
  // earlier would have put an old byte back over the other's work.
  EXPECT_EQ(Differences(file, s.bytes()),
            (std::vector<std::size_t>{kShared, kShared + 1, kShared + 2, kShared + 3}));
  EXPECT_EQ(Box(s, FormId::le50).text(), s.bytes().substr(kShared, kDescriptionWidth));
}

TEST(EditorsInStep, ReturnHidesTheEditorsThatStayLoaded) {
  Session s;
  s.show(FormId::text);
  s.click(FormId::text, "Check1");
  s.click(FormId::text, "Check10");
  // The editors cover RETURN; a click on `text` brings it over them.
  s.click(FormId::text, "Label7");
  ASSERT_EQ(s.active(), &s.form(FormId::text));
  s.click(FormId::text, "Command1");  // RETURN
  EXPECT_FALSE(s.shown(FormId::ce5a));
  EXPECT_FALSE(s.shown(FormId::so50));
  EXPECT_FALSE(s.shown(FormId::text));
  EXPECT_TRUE(s.form(FormId::ce5a).loaded());
  EXPECT_TRUE(s.form(FormId::so50).loaded());
  EXPECT_EQ(s.active(), &s.form(FormId::Chpar));

  // Showing `text` again must not bring back the editors that were open when RETURN was chosen,
  // although they are still loaded.
  s.click(FormId::Chpar, "Check9");
  EXPECT_EQ(s.active(), &s.form(FormId::text));
  EXPECT_FALSE(s.shown(FormId::ce5a));
  EXPECT_FALSE(s.shown(FormId::so50));
}

TEST(EditorsInStep, AnotherFileOpenedAfterFilesIsWhatTextAndTheEditorsShow) {
  const std::string first = WithLayoutCode(RandomBytes(4096, 41), 3);
  std::string second = WithLayoutCode(RandomBytes(4096, 42), offsets::kLayout5.code);
  Session s(first, "TEST.AIR");
  // The second file has another layout code, so the name and reference are found after the switch
  // only if the shift is taken from the new file.
  testing::WriteFile(s.dir().file("OTHER.AIR"), second);

  s.show(FormId::text);
  s.click(FormId::text, "Check1");
  s.press(Key::Insert);
  s.type("1");
  const std::string first_edited = Replaced(first, kCe5a, "1");
  ASSERT_EQ(Differences(first_edited, s.bytes()), kNone);

  s.click(FormId::ce5a, "Command1");   // DONE
  s.click(FormId::text, "Command1");   // RETURN
  s.click(FormId::Chpar, "Command1");  // FILES
  ASSERT_FALSE(s.shown(FormId::Chpar));
  forms::Form& start = s.form(FormId::Testform);
  forms::FileList& files = s.screens().start_lists().files;
  files.set_path(s.dir().path());
  files.highlight(0);
  // Makes sure that the highlighted entry is the intended file before Enter opens it, since both
  // files are in the same directory.
  ASSERT_EQ(files.file_name(), "OTHER.AIR");
  start.focus(files);
  s.press(Key::Enter);
  ASSERT_EQ(s.active(), &s.form(FormId::Chpar));

  s.click(FormId::Chpar, "Check9");
  constexpr std::size_t kShift = offsets::kLayout5.shift;
  EXPECT_EQ(Box(s, FormId::text, "Text1").text(), second.substr(kNameOffset + kShift, kNameWidth));
  EXPECT_EQ(Box(s, FormId::text, "Text2").text(),
            second.substr(kReferenceOffset + kShift, kReferenceWidth));
  s.click(FormId::text, "Check1");
  EXPECT_EQ(Box(s, FormId::ce5a).text(), second.substr(kCe5a, kDescriptionWidth));
  s.press(Key::Tab);  // from DONE, which kept the focus
  // The form stayed loaded, so its cursor is still at 1 and overtype mode is still on. The "2"
  // therefore replaces the second byte of the new file's description.
  s.type("2");        // at the cursor left behind the "1"
  EXPECT_EQ(
      Differences(Replaced(second, kCe5a + 1, "2"), testing::ReadFile(s.dir().file("OTHER.AIR"))),
      kNone);
  // The first file must keep its own edit and nothing more. A write still going to the file opened
  // earlier would show up here.
  EXPECT_EQ(Differences(first_edited, testing::ReadFile(s.dir().file("TEST.AIR"))), kNone);
}

// The NUL bytes that pad a description are room, not text: a last word that fits its row
// stays on it, and typing at its end keeps it there.
TEST(DescriptionLayout, TheLastWordKeepsItsRowBeforeTheNulRoom) {
  const std::string sentence = "Keep it slow and watch the overspeed warning.";  // 45 of 46
  std::string field = sentence;
  // Pads to the full 256 bytes. If the NUL bytes counted as part of the last word, that word would
  // be far too long for the rest of the row and would move to the next one.
  field.resize(kDescriptionWidth, '\0');
  Session s(Replaced(WithLayoutCode(RandomBytes(4096, 5), 3),
                     offsets::kDescriptionFs50aLearjet.offset, field));
  s.click(FormId::Chpar, "Check9");
  s.click(FormId::text, "Check2");  // FS5.0a Learjet
  ASSERT_EQ(s.active(), &s.form(FormId::le5a));
  // The box's inside: row 1 and column 2 of the editor's inside, 46 columns.
  EXPECT_EQ(s.inside(FormId::le5a, 1, 2, 46), sentence + " ");
  EXPECT_EQ(s.inside(FormId::le5a, 2, 2, 46), std::string(46, ' '));
  Box(s, FormId::le5a).set_cursor_pos(sentence.size());
  // The cursor stands before the first NUL, so the character uses one byte of room and becomes the
  // 46th on the row, filling it exactly without a wrap.
  s.type("!");
  EXPECT_EQ(s.inside(FormId::le5a, 1, 2, 46), sentence + "!");
  EXPECT_EQ(s.inside(FormId::le5a, 2, 2, 46), std::string(46, ' '));
  // Reads one byte beyond the new character, 47 in all, to show that the padding still begins
  // directly after the text.
  EXPECT_EQ(s.bytes().substr(offsets::kDescriptionFs50aLearjet.offset, sentence.size() + 2),
            sentence + "!" + std::string(1, '\0'));
}

}  // namespace
}  // namespace veldanor::screens
