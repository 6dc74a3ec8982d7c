/*
 * Holds the catalogue of fields against a separate table of offsets, so that a wrong entry in one
 * does not confirm itself. Rows pair a catalogue entry with its expected place. The file tests
 * write through the catalogue's functions and compare the file's bytes with a copy changed by
 * PutWord or replace. Where a field moves with the layout, the test first puts the layout code at
 * byte 4, because the random content there would otherwise choose the shift.
 */
#include "air/catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::air {
namespace {

using testing::PutWord;
using testing::RandomBytes;
using testing::ReadFile;
using testing::TempDir;
using testing::WordAt;
using testing::WriteFile;

namespace offsets = testing::offsets;

// Each field of the catalogue beside where the file format puts it.
struct Row {
  // Points at the catalogue's own entry and does not own it, so a row must be built from a
  // reference that outlives it.
  const Field* field;
  offsets::Field expected;
};

// Returns the reference unchanged, because the rows take its address. A plane and surface that do
// not belong together throw, so a misspelt surface stops the test instead of leaving a row out.
const Field& Colour(BasePlane plane, std::string_view surface) {
  return PaintColourField(plane, surface);
}

// The DC-9, Sailplane and Camel colours stand under FS5.0 only, since both versions use the same
// entries. Naming them again for FS5.0a would make the list longer than the catalogue's and fail
// ListsEveryFieldOnce.
std::vector<Row> ExpectedWordFields() {
  return {
      {&kEngineCount, offsets::kEngineCount},
      {&kOverspeedWarning, offsets::kOverspeedWarning},
      {&kMainTankCapacity, offsets::kMainTankCapacity},
      {&kAuxTankCapacity, offsets::kAuxTankCapacity},
      {&kDryWeight, offsets::kDryWeight},
      {&kGearType, offsets::kGearType},
      {&kWingArea, offsets::kWingArea},
      {&kCrashResistance, offsets::kCrashResistance},
      {&kFlapsDrag, offsets::kFlapsDrag},
      {&kGearDrag, offsets::kGearDrag},
      {&kFlapsLift, offsets::kFlapsLift},
      {&kSpoilerDrag, offsets::kSpoilerDrag},
      {&kRollRate, offsets::kRollRate},
      {&kPitchRate, offsets::kPitchRate},
      {&kYawRate, offsets::kYawRate},
      {&kThrustFs50LearDc9, offsets::kThrustFs50LearjetDc9},
      {&kThrustFs50aLear, offsets::kThrustFs50aLearjet},
      {&kThrustFs50aDc9, offsets::kThrustFs50aDc9},
      {&kHorsepowerFs50Cessna, offsets::kHorsepowerFs50Cessna},
      {&kHorsepowerFs50aCessna, offsets::kHorsepowerFs50aCessna},
      {&kHorsepowerFs50Camel, offsets::kHorsepowerFs50Camel},
      {&kHorsepowerFs50aCamel, offsets::kHorsepowerFs50aCamel},
      {&Colour(BasePlane::Fs50Dc9, "Fus/Wng/Stab"), offsets::kColourDc9FusWngStab},
      {&Colour(BasePlane::Fs50Dc9, "Tail Triang."), offsets::kColourDc9TailTriangle},
      {&Colour(BasePlane::Fs50Dc9, "Window Strip"), offsets::kColourDc9WindowStrip},
      {&Colour(BasePlane::Fs50Dc9, "Night Window"), offsets::kColourDc9NightWindow},
      {&Colour(BasePlane::Fs50Dc9, "Gear/Nose/Ex"), offsets::kColourDc9GearNoseEx},
      {&Colour(BasePlane::Fs50Dc9, "Engines"), offsets::kColourDc9Engines},
      {&Colour(BasePlane::Fs50Sailplane, "Wing/Stab/Fus Top"),
       offsets::kColourSailplaneWingStabFusTop},
      {&Colour(BasePlane::Fs50Sailplane, "Canopy/Fus Bottom"),
       offsets::kColourSailplaneCanopyFusBottom},
      {&Colour(BasePlane::Fs50Camel, "Fuselage/Wings"), offsets::kColourCamelFuselageWings},
      {&Colour(BasePlane::Fs50Camel, "Top Half Eng Cowl"), offsets::kColourCamelTopHalfEngCowl},
      {&Colour(BasePlane::Fs50Camel, "Bot Half Eng Cowl"), offsets::kColourCamelBotHalfEngCowl},
      {&Colour(BasePlane::Fs50Cessna, "Fuselage Top"), offsets::kColourFs50CessnaFuselageTop},
      {&Colour(BasePlane::Fs50Cessna, "Wing/Struts"), offsets::kColourFs50CessnaWingStruts},
      {&Colour(BasePlane::Fs50Cessna, "Fus Bot/Stbs/Nose Gr"),
       offsets::kColourFs50CessnaFusBotStbsNoseGr},
      {&Colour(BasePlane::Fs50aCessna, "Fus Top/Prop Spinner"),
       offsets::kColourFs50aCessnaFusTopPropSpinner},
      {&Colour(BasePlane::Fs50aCessna, "Wing/Struts"), offsets::kColourFs50aCessnaWingStruts},
      {&Colour(BasePlane::Fs50aCessna, "Fus Bot/Tail/Prop"),
       offsets::kColourFs50aCessnaFusBotTailProp},
      {&Colour(BasePlane::Fs50Learjet, "Fus/Vert Stab"), offsets::kColourFs50LearjetFusVertStab},
      {&Colour(BasePlane::Fs50Learjet, "Wing/Hor St/Eng Mnts"),
       offsets::kColourFs50LearjetWingHorStEngMnts},
      {&Colour(BasePlane::Fs50Learjet, "Nose Cone"), offsets::kColourFs50LearjetNoseCone},
      {&Colour(BasePlane::Fs50Learjet, "Side Stripe"), offsets::kColourFs50LearjetSideStripe},
      {&Colour(BasePlane::Fs50Learjet, "Wing Tank Fins"), offsets::kColourFs50LearjetWingTankFins},
      {&Colour(BasePlane::Fs50aLearjet, "Fus/Vert Stab"), offsets::kColourFs50aLearjetFusVertStab},
      {&Colour(BasePlane::Fs50aLearjet, "Wing/Hor St/Eng Mnts"),
       offsets::kColourFs50aLearjetWingHorStEngMnts},
      {&Colour(BasePlane::Fs50aLearjet, "Nose Cone"), offsets::kColourFs50aLearjetNoseCone},
      {&Colour(BasePlane::Fs50aLearjet, "Side Stripe"), offsets::kColourFs50aLearjetSideStripe},
      {&Colour(BasePlane::Fs50aLearjet, "Wing Tank Fins"),
       offsets::kColourFs50aLearjetWingTankFins},
  };
}

// Here one entry does appear twice, once for the FS5.0 Learjet and once for the FS5.0 DC-9, so a
// test that needs distinct fields has to drop the repeat.
std::vector<Row> ExpectedTextFields() {
  return {
      {&kPlaneName, offsets::kPlaneName},
      {&kReferenceFile, offsets::kReferenceFile},
      {&DescriptionField(BasePlane::Fs50Cessna), offsets::kDescriptionFs50Cessna},
      {&DescriptionField(BasePlane::Fs50aCessna), offsets::kDescriptionFs50aCessna},
      {&DescriptionField(BasePlane::Fs50Learjet), offsets::kDescriptionFs50Learjet},
      {&DescriptionField(BasePlane::Fs50aLearjet), offsets::kDescriptionFs50aLearjet},
      {&DescriptionField(BasePlane::Fs50Dc9), offsets::kDescriptionFs50Dc9},
      {&DescriptionField(BasePlane::Fs50aDc9), offsets::kDescriptionFs50aDc9},
      {&DescriptionField(BasePlane::Fs50Sailplane), offsets::kDescriptionFs50Sailplane},
      {&DescriptionField(BasePlane::Fs50aSailplane), offsets::kDescriptionFs50aSailplane},
      {&DescriptionField(BasePlane::Fs50Camel), offsets::kDescriptionFs50Camel},
      {&DescriptionField(BasePlane::Fs50aCamel), offsets::kDescriptionFs50aCamel},
  };
}

// Sorting makes the comparison independent of the catalogue's order. Repeated names are kept, so a
// field listed twice makes the two lists differ.
std::vector<std::string> Names(std::span<const Field> fields) {
  std::vector<std::string> names;
  for (const Field& field : fields) names.emplace_back(field.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Catalogue, ListsEveryFieldOnce) {
  std::vector<Field> words;
  for (const Row& row : ExpectedWordFields()) words.push_back(*row.field);
  // Compares names only; the offsets behind them are checked against real bytes in the file tests.
  EXPECT_EQ(Names(AllWordFields()), Names(words));
  std::vector<Field> texts;
  for (const Row& row : ExpectedTextFields()) {
    // The two FS5.0 jets share one description entry in the table but not in the list.
    if (std::find_if(texts.begin(), texts.end(),
                     [&](const Field& f) { return f.name == row.field->name; }) == texts.end()) {
      texts.push_back(*row.field);
    }
  }
  const std::vector<std::string> listed = Names(AllTextFields());
  EXPECT_EQ(listed, Names(texts));
  // Equal names are neighbours after sorting, so finding no equal pair means that no text field is
  // listed twice.
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
}

class CatalogueFile : public ::testing::Test {
 protected:
  // Closes first, which is allowed on a closed file, so a test can call it again for each of its
  // cases.
  void open_with(std::string bytes) {
    file.close();
    WriteFile(path, bytes);
    file.open(path);
  }
  std::string bytes() const { return ReadFile(path); }

  TempDir dir;
  std::string path = dir.file("PLANE.AIR");
  AirFile file;
};

// Each write lands at its expected bytes and nowhere else: after every write the whole file
// equals a copy changed by hand at those bytes only.
TEST_F(CatalogueFile, EveryFieldLandsAtItsByteAndTouchesNoOther) {
  for (std::size_t variant = 0; variant < std::size(offsets::kLayouts); ++variant) {
    const offsets::Layout& layout = offsets::kLayouts[variant];
    SCOPED_TRACE("LayoutCode " + std::to_string(layout.code));
    // A different second argument for each layout gives each its own background, and with 4096
    // random bytes a stray write is unlikely to match what was there.
    std::string model = RandomBytes(4096, static_cast<std::uint32_t>(20 + variant));
    PutWord(model, 4, layout.code);
    open_with(model);

    // Raised before each write, so each word field gets a value of its own, from 1001 on. Two
    // fields that landed on the same bytes would show up as a difference.
    std::int16_t shown = 1000;
    for (const Row& row : ExpectedWordFields()) {
      SCOPED_TRACE(std::string(row.field->name));
      const std::size_t at = row.expected.at(layout.shift);
      // The file is an argument because the offset depends on the layout code stored in it.
      EXPECT_EQ(FieldOffset(file, *row.field), static_cast<std::int64_t>(at));
      ++shown;
      WriteValue(file, *row.field, shown);
      const bool colour = row.field->kind == FieldKind::ColourWord;
      // A colour is stored 4096 below the number shown. The first colour is the 23rd row, so it is
      // written as 1023 and stored as -3073.
      const auto stored = static_cast<std::int16_t>(colour ? shown - 4096 : shown);
      PutWord(model, at, stored);
      // A pair keeps the same value in two places, and both have to change in the copy.
      if (row.expected.kind == offsets::Kind::Pair)
        PutWord(model, row.expected.second_at(layout.shift), stored);
      // Stops the test at once: the copy is carried from field to field, so one wrong write would
      // make the comparisons after it fail as well.
      ASSERT_EQ(bytes(), model);
      EXPECT_EQ(ReadValue(file, *row.field), shown);
    }

    char letter = 'A';
    for (const Row& row : ExpectedTextFields()) {
      SCOPED_TRACE(std::string(row.field->name));
      const std::size_t at = row.expected.at(layout.shift);
      EXPECT_EQ(FieldOffset(file, *row.field), static_cast<std::int64_t>(at));
      // Fills the whole width with one letter, so no NUL filling takes part here. The letter
      // changes with each row, so the description that two planes share is still seen to change on
      // its second turn.
      const std::string text(row.expected.width, letter++);
      WriteFieldText(file, *row.field, text);
      model.replace(at, text.size(), text);
      ASSERT_EQ(bytes(), model);
      EXPECT_EQ(ReadFieldText(file, *row.field), text);
    }
    // Bytes 4 and 5 have survived all the writes; a changed code would have moved the fields that
    // depend on it.
    EXPECT_EQ(file.layout_code(), layout.code);
  }
}

TEST_F(CatalogueFile, LayoutShiftIsReadAtEveryAccess) {
  // Both places come from the expected table and not from the catalogue, and the test then sees
  // the field move from one to the other.
  const std::size_t before = offsets::kEngineCount.at(offsets::kLayout3.shift);
  const std::size_t after = offsets::kEngineCount.at(offsets::kLayout5.shift);
  std::string content = RandomBytes(600, 30);
  PutWord(content, 4, offsets::kLayout3.code);
  open_with(content);
  EXPECT_EQ(FieldOffset(file, kEngineCount), static_cast<std::int64_t>(before));
  // Changes the code while the file stays open. A shift remembered from the open would leave the
  // field at its old place and the next write would go wrong.
  file.write_word(4, offsets::kLayout5.code);
  EXPECT_EQ(FieldOffset(file, kEngineCount), static_cast<std::int64_t>(after));
  WriteValue(file, kEngineCount, 2);
  EXPECT_EQ(WordAt(bytes(), after), 2);
  // Fixed fields do not move.
  EXPECT_EQ(FieldOffset(file, kThrustFs50aDc9),
            static_cast<std::int64_t>(offsets::kThrustFs50aDc9.offset));
}

TEST_F(CatalogueFile, TankPairShowsTheSecondWordAndWritesBoth) {
  for (const offsets::Layout& layout : {offsets::kLayout3, offsets::kLayout4, offsets::kLayout5}) {
    SCOPED_TRACE("LayoutCode " + std::to_string(layout.code));
    const std::size_t first = offsets::kMainTankCapacity.at(layout.shift);
    const std::size_t second = offsets::kMainTankCapacity.second_at(layout.shift);
    std::string content = RandomBytes(512, 31);
    PutWord(content, 4, layout.code);
    // The two words differ on purpose, so the value read tells which of them the catalogue uses. A
    // single write then makes them equal again.
    PutWord(content, first, 10);
    PutWord(content, second, 20);
    open_with(content);
    EXPECT_EQ(ReadValue(file, kMainTankCapacity), 20);
    WriteValue(file, kMainTankCapacity, 30);
    const std::string after = bytes();
    EXPECT_EQ(WordAt(after, first), 30);
    EXPECT_EQ(WordAt(after, second), 30);
    EXPECT_EQ(ReadValue(file, kMainTankCapacity), 30);
  }
}

TEST_F(CatalogueFile, ColoursAreStoredAsNumberMinus4096) {
  const Field& colour = PaintColourField(BasePlane::Fs50Dc9, "Engines");
  // The addition wraps at 16 bits: 0xF003 is -4093 and shows as 3, while 31440 + 4096 = 35536
  // shows as 35536 - 65536 = -30000. The values around 0x7000 lie on both sides of that wrap.
  const struct {
    std::uint16_t stored;
    std::int16_t shown;
  } kCases[] = {{0xF003, 3},  {0x0000, 4096},  {0xF000, 0},      {0xF001, 1},
                {0xF00C, 12}, {31440, -30000}, {0x7000, -32768}, {0x6FFF, 32767},
                {0xEFFF, -1}, {0xFFFF, 4095},  {0x8000, -28672}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    const auto stored = static_cast<std::int16_t>(c.stored);
    EXPECT_EQ(StoredToColour(stored), c.shown);
    EXPECT_EQ(ColourToStored(c.shown), stored);

    std::string content = RandomBytes(400, 32);
    PutWord(content, offsets::kColourDc9Engines.offset, stored);
    open_with(content);
    EXPECT_EQ(ReadValue(file, colour), c.shown);
    WriteValue(file, colour, c.shown);
    // Writing back what was read must restore the same two bytes, so the round trip loses nothing,
    // even for the wrapped values.
    EXPECT_EQ(bytes(), content);
  }
}

TEST_F(CatalogueFile, ShorterTextIsFollowedByNulBytesToTheFieldsEnd) {
  const std::string before = RandomBytes(4096, 33);
  open_with(before);
  WriteFieldText(file, kPlaneName, "ABCDE");
  std::string expected = before;
  expected.replace(offsets::kPlaneName.offset, 30, "ABCDE" + std::string(25, '\0'));
  EXPECT_EQ(bytes(), expected);
  // The read returns the full width with its NUL bytes and does not stop at the first one, so a
  // caller that wants just the text has to cut it.
  EXPECT_EQ(ReadFieldText(file, kPlaneName), "ABCDE" + std::string(25, '\0'));

  // An empty text clears the field: its 12 bytes become NUL.
  WriteFieldText(file, kReferenceFile, "");
  expected.replace(offsets::kReferenceFile.offset, 12, std::string(12, '\0'));
  EXPECT_EQ(bytes(), expected);
}

TEST_F(CatalogueFile, TextFillNeverGrowsTheFile) {
  constexpr std::size_t kName = offsets::kPlaneName.offset;
  // The name starts at byte 72, so a file of 80 bytes holds the first 8 of its 30. "AB" is
  // followed by 6 NUL bytes and the filling stops at the file's end. The 20 letters make the file
  // 92 bytes long, with no filling after them.
  const struct {
    std::size_t size;
    std::string text;
    std::string expected_tail;  // from the name's first byte on
  } kCases[] = {
      {80, "AB", std::string("AB\0\0\0\0\0\0", 8)},
      {80, "", std::string(8, '\0')},
      {80, "0123456789abcdefghij", "0123456789abcdefghij"},  // the text itself grows it
      {50, "", ""},
      {50, "XY", "XY"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("file of " + std::to_string(c.size) + ", text \"" + c.text + "\"");
    const std::string before = RandomBytes(c.size, 34);
    std::string content = before;
    // Changes bytes 4 and 5 of the content, so later comparisons use content and not before.
    PutWord(content, 4, 3);
    open_with(content);
    WriteFieldText(file, kPlaneName, c.text);
    const std::string after = bytes();
    // Everything ahead of the name must stay as it was, but a file of 50 bytes has only 50 such
    // bytes to compare.
    const std::size_t keep = std::min<std::size_t>(kName, c.size);
    EXPECT_EQ(after.substr(0, keep), content.substr(0, keep));
    if (c.size < kName) {
      // An empty text leaves the 50 bytes alone; "XY" makes the file 72 + 2 = 74 bytes long.
      EXPECT_EQ(after.size(), c.expected_tail.empty() ? c.size : kName + c.expected_tail.size());
      // Without this check, substr would throw for a file that ends before the name.
      if (!c.expected_tail.empty()) {
        EXPECT_EQ(after.substr(kName), c.expected_tail);
      }
    } else {
      EXPECT_EQ(after.substr(kName), c.expected_tail);
    }
  }
}

TEST_F(CatalogueFile, TextFieldReadsItsWidthOrWhatIsLeft) {
  std::string content = RandomBytes(80, 35);
  PutWord(content, 4, 3);
  open_with(content);
  // Only 8 of the name's 30 bytes exist. The read returns those and does not make up the missing
  // 22, and a field wholly past the end reads as empty.
  EXPECT_EQ(ReadFieldText(file, kPlaneName), content.substr(offsets::kPlaneName.offset, 8));
  EXPECT_EQ(ReadFieldText(file, kReferenceFile), "");
}

TEST_F(CatalogueFile, TextLongerThanTheFieldIsRefusedUntouched) {
  const std::string before = RandomBytes(4096, 36);
  open_with(before);
  // 13 bytes for a field of 12. The text is refused and not cut, and the exception has to come
  // before the first byte is written, as the comparison below shows.
  EXPECT_THROW(WriteFieldText(file, kReferenceFile, "ABCDEFGH.AIRX"), std::length_error);
  EXPECT_THROW(WriteFieldText(file, DescriptionField(BasePlane::Fs50Camel), std::string(257, 'x')),
               std::length_error);
  EXPECT_EQ(bytes(), before);
  WriteFieldText(file, kReferenceFile, "ABCDEFGH.AIR");  // exactly the width is fine
  EXPECT_EQ(bytes().substr(offsets::kReferenceFile.offset, 12), "ABCDEFGH.AIR");
}

TEST(Catalogue, LooksUpColoursAndDescriptionsByPlaneAndSurface) {
  // Both Cessnas have a surface of this name at different offsets, so the plane must take part in
  // the lookup.
  EXPECT_EQ(PaintColourField(BasePlane::Fs50aCessna, "Wing/Struts").offset,
            static_cast<int>(offsets::kColourFs50aCessnaWingStruts.offset));
  EXPECT_EQ(PaintColourField(BasePlane::Fs50Cessna, "Wing/Struts").offset,
            static_cast<int>(offsets::kColourFs50CessnaWingStruts.offset));
  // Compares addresses: both versions must give the very same entry, not two entries with equal
  // content.
  EXPECT_EQ(&PaintColourField(BasePlane::Fs50aDc9, "Engines"),
            &PaintColourField(BasePlane::Fs50Dc9, "Engines"));
  // The surface exists, but for another plane. That throws just as an unknown plane does, and no
  // neighbouring entry is returned.
  EXPECT_THROW(PaintColourField(BasePlane::Fs50Dc9, "Wing/Struts"), std::out_of_range);
  EXPECT_THROW(PaintColourField(static_cast<BasePlane>(42), "Engines"), std::out_of_range);
  EXPECT_EQ(DescriptionField(BasePlane::Fs50Learjet).offset,
            DescriptionField(BasePlane::Fs50Dc9).offset);
}

// A colour form's rows take its plane's entries in turn, so each plane must get all of its
// own, in screen order, and nothing of its neighbours in the table; the DC-9, Sailplane and
// Camel get the same ones in both simulator versions.
TEST(Catalogue, GivesEachPlaneItsOwnColoursInScreenOrder) {
  using namespace testing::offsets;
  // Field is written with its namespace to keep it apart from the catalogue's type of the same
  // name.
  const std::vector<testing::offsets::Field> dc9{kColourDc9FusWngStab,  kColourDc9TailTriangle,
                                                 kColourDc9WindowStrip, kColourDc9NightWindow,
                                                 kColourDc9GearNoseEx,  kColourDc9Engines};
  const std::vector<testing::offsets::Field> sailplane{kColourSailplaneWingStabFusTop,
                                                       kColourSailplaneCanopyFusBottom};
  const std::vector<testing::offsets::Field> camel{
      kColourCamelFuselageWings, kColourCamelTopHalfEngCowl, kColourCamelBotHalfEngCowl};
  struct Case {
    BasePlane plane;
    std::vector<testing::offsets::Field> fields;
  };
  // In the last row the plane is no known one. PlanePaintColours gives an empty list for it, where
  // PaintColourField throws.
  const Case kCases[] = {
      {BasePlane::Fs50Dc9, dc9},
      {BasePlane::Fs50aDc9, dc9},
      {BasePlane::Fs50Sailplane, sailplane},
      {BasePlane::Fs50aSailplane, sailplane},
      {BasePlane::Fs50Camel, camel},
      {BasePlane::Fs50aCamel, camel},
      {BasePlane::Fs50Cessna,
       {kColourFs50CessnaFuselageTop, kColourFs50CessnaWingStruts,
        kColourFs50CessnaFusBotStbsNoseGr}},
      {BasePlane::Fs50aCessna,
       {kColourFs50aCessnaFusTopPropSpinner, kColourFs50aCessnaWingStruts,
        kColourFs50aCessnaFusBotTailProp}},
      {BasePlane::Fs50aLearjet,
       {kColourFs50aLearjetFusVertStab, kColourFs50aLearjetWingHorStEngMnts,
        kColourFs50aLearjetNoseCone, kColourFs50aLearjetSideStripe,
        kColourFs50aLearjetWingTankFins}},
      {BasePlane::Fs50Learjet,
       {kColourFs50LearjetFusVertStab, kColourFs50LearjetWingHorStEngMnts,
        kColourFs50LearjetNoseCone, kColourFs50LearjetSideStripe, kColourFs50LearjetWingTankFins}},
      {static_cast<BasePlane>(42), {}},
  };
  for (const Case& c : kCases) {
    // The lists are compared unsorted, so a missing, extra or swapped colour fails. Offsets serve
    // as identity because surface names repeat between planes.
    std::vector<std::size_t> listed, expected;
    for (const PaintColour& paint : PlanePaintColours(c.plane))
      listed.push_back(static_cast<std::size_t>(paint.field.offset));
    for (const testing::offsets::Field& field : c.fields) expected.push_back(field.offset);
    EXPECT_EQ(listed, expected) << static_cast<int>(c.plane);
  }
}

TEST_F(CatalogueFile, WordAndTextFieldsAreNotMixedUp) {
  // Holds 400 bytes of content, so the exceptions come from the kind of the field and not from an
  // empty file.
  open_with(RandomBytes(400, 37));
  EXPECT_THROW(ReadValue(file, kPlaneName), std::invalid_argument);
  EXPECT_THROW(WriteValue(file, kPlaneName, 1), std::invalid_argument);
  EXPECT_THROW(ReadFieldText(file, kEngineCount), std::invalid_argument);
  EXPECT_THROW(WriteFieldText(file, kEngineCount, "x"), std::invalid_argument);
}

// Messages name a field as its screen does: its label without the unit, the plane's row of the
// thrust and horsepower screens, a colour's plane and surface, a description's plane.
TEST(Catalogue, NamesEveryFieldAsItsScreenLabelsIt) {
  struct Case {
    // A reference, so these entries must live as long as the table; they are the catalogue's own.
    const Field& field;
    const char* label;
  };
  const Case cases[] = {
      {kEngineCount, "Number of Engines"},
      {kMainTankCapacity, "Main Tanks"},
      {kGearType, "Landing Gear"},
      {kDryWeight, "Dry Weight"},
      {kPlaneName, "Plane Name"},
      {kThrustFs50LearDc9, "Thrust FS5.0 Lear/DC-9"},
      {kHorsepowerFs50aCamel, "Horsepower FS5.0a Camel"},
      {PaintColourField(BasePlane::Fs50Cessna, "Fus Bot/Stbs/Nose Gr"),
       "Colour FS5.0 Cessna Fus Bot/Stbs/Nose Gr"},
      {DescriptionField(BasePlane::Fs50aSailplane), "Description FS5.0a Sailplane"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenLabel(c.field), c.label) << c.field.name;
  // None is left as the catalogue's own name, which joins words ("EngineCount").
  for (const auto fields : {AllWordFields(), AllTextFields()}) {
    for (const Field& field : fields) {
      const std::string label = ScreenLabel(field);
      // Catches a name made of one word, which would pass the test for joined words below.
      EXPECT_NE(label, field.name);
      for (std::size_t i = 1; i < label.size(); ++i) {
        // A small letter directly before a capital marks joined words: the e and C of
        // "EngineCount" fail, while "FS5.0a Camel" passes because of its space. The casts keep
        // negative char values away from the cctype functions, which are undefined for them.
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(label[i - 1])) &&
                     std::isupper(static_cast<unsigned char>(label[i])))
            << label;
      }
    }
  }
}

}  // namespace
}  // namespace veldanor::air
