#include "air/catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/files.hpp"

namespace veldanor::air {
namespace {

using testing::PutWord;
using testing::RandomBytes;
using testing::ReadFile;
using testing::TempDir;
using testing::WordAt;
using testing::WriteFile;

constexpr std::array<std::int16_t, 4> kLayoutCodes = {3, 4, 5, 7};

// Where each field lies for LayoutCode 3, 4, 5 and 7, written out by hand.
struct WordRow {
  const Field* field;
  std::array<int, 4> at;
  std::array<int, 4> second_at;  // pairs only
};

std::array<int, 4> Same(int offset) { return {offset, offset, offset, offset}; }

const Field& Colour(std::string_view form, std::string_view surface) {
  return PaintColourField(form, surface);
}

std::vector<WordRow> ExpectedWordFields() {
  return {
      {&kEngineCount, {234, 240, 246, 234}, {}},
      {&kOverspeedWarning, {362, 368, 374, 362}, {}},
      {&kMainTankCapacity, {222, 228, 234, 222}, {224, 230, 236, 224}},
      {&kAuxTankCapacity, {226, 232, 238, 226}, {228, 234, 240, 228}},
      {&kDryWeight, {318, 324, 330, 318}, {}},
      {&kGearType, {322, 328, 334, 322}, {}},
      {&kWingArea, {348, 354, 360, 348}, {}},
      {&kCrashResistance, {356, 362, 368, 356}, {}},
      {&kFlapsDrag, {278, 284, 290, 278}, {}},
      {&kGearDrag, {280, 286, 292, 280}, {}},
      {&kFlapsLift, {282, 288, 294, 282}, {}},
      {&kSpoilerDrag, {284, 290, 296, 284}, {}},
      {&kRollRate, {364, 370, 376, 364}, {}},
      {&kPitchRate, {366, 372, 378, 366}, {}},
      {&kYawRate, {368, 374, 380, 368}, {}},
      {&kThrustFs50LearDc9, Same(1628), {}},
      {&kThrustFs50aLear, Same(1738), {}},
      {&kThrustFs50aDc9, Same(1732), {}},
      {&kHorsepowerFs50Cessna, Same(1654), {}},
      {&kHorsepowerFs50aCessna, Same(1764), {}},
      {&kHorsepowerFs50Camel, Same(1648), {}},
      {&kHorsepowerFs50aCamel, Same(1752), {}},
      {&Colour("D9", "Fus/Wng/Stab"), Same(166), {}},
      {&Colour("D9", "Tail Triang."), Same(168), {}},
      {&Colour("D9", "Window Strip"), Same(170), {}},
      {&Colour("D9", "Night Window"), Same(174), {}},
      {&Colour("D9", "Gear/Nose/Ex"), Same(176), {}},
      {&Colour("D9", "Engines"), Same(180), {}},
      {&Colour("sp", "Wing/Stab/Fus Top"), Same(166), {}},
      {&Colour("sp", "Canopy/Fus Bottom"), Same(168), {}},
      {&Colour("ca", "Fuselage/Wings"), Same(166), {}},
      {&Colour("ca", "Top Half Eng Cowl"), Same(168), {}},
      {&Colour("ca", "Bot Half Eng Cowl"), Same(170), {}},
      {&Colour("ce0", "Fuselage Top"), Same(172), {}},
      {&Colour("ce0", "Wing/Struts"), Same(174), {}},
      {&Colour("ce0", "Fus Bot/Stbs/Nose Gr"), Same(176), {}},
      {&Colour("cea", "Fus Top/Prop Spinner"), Same(178), {}},
      {&Colour("cea", "Wing/Struts"), Same(180), {}},
      {&Colour("cea", "Fus Bot/Tail/Prop"), Same(182), {}},
      {&Colour("le0", "Fus/Vert Stab"), Same(166), {}},
      {&Colour("le0", "Wing/Hor St/Eng Mnts"), Same(168), {}},
      {&Colour("le0", "Nose Cone"), Same(170), {}},
      {&Colour("le0", "Side Stripe"), Same(172), {}},
      {&Colour("le0", "Wing Tank Fins"), Same(174), {}},
      {&Colour("lea", "Fus/Vert Stab"), Same(172), {}},
      {&Colour("lea", "Wing/Hor St/Eng Mnts"), Same(174), {}},
      {&Colour("lea", "Nose Cone"), Same(176), {}},
      {&Colour("lea", "Side Stripe"), Same(178), {}},
      {&Colour("lea", "Wing Tank Fins"), Same(180), {}},
  };
}

struct TextRow {
  const Field* field;
  std::array<int, 4> at;
  int width;
};

std::vector<TextRow> ExpectedTextFields() {
  return {
      {&kPlaneName, {72, 78, 84, 72}, 30},
      {&kReferenceFile, {136, 142, 148, 136}, 12},
      {&DescriptionField(BasePlane::Fs50Cessna), Same(2171), 256},
      {&DescriptionField(BasePlane::Fs50aCessna), Same(2281), 256},
      {&DescriptionField(BasePlane::Fs50Learjet), Same(1861), 256},
      {&DescriptionField(BasePlane::Fs50aLearjet), Same(1971), 256},
      {&DescriptionField(BasePlane::Fs50Dc9), Same(1861), 256},
      {&DescriptionField(BasePlane::Fs50aDc9), Same(1965), 256},
      {&DescriptionField(BasePlane::Fs50Sailplane), Same(1619), 256},
      {&DescriptionField(BasePlane::Fs50aSailplane), Same(1723), 256},
      {&DescriptionField(BasePlane::Fs50Camel), Same(2165), 256},
      {&DescriptionField(BasePlane::Fs50aCamel), Same(2269), 256},
  };
}

std::vector<std::string> Names(std::span<const Field> fields) {
  std::vector<std::string> names;
  for (const Field& field : fields) names.emplace_back(field.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Catalogue, ListsEveryFieldOnce) {
  std::vector<Field> words;
  for (const WordRow& row : ExpectedWordFields()) words.push_back(*row.field);
  EXPECT_EQ(Names(AllWordFields()), Names(words));
  std::vector<Field> texts;
  for (const TextRow& row : ExpectedTextFields()) {
    // The two FS5.0 jets share one description entry in the table but not in the list.
    if (std::find_if(texts.begin(), texts.end(),
                     [&](const Field& f) { return f.name == row.field->name; }) == texts.end()) {
      texts.push_back(*row.field);
    }
  }
  const std::vector<std::string> listed = Names(AllTextFields());
  EXPECT_EQ(listed, Names(texts));
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
}

class CatalogueFile : public ::testing::Test {
 protected:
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
  for (std::size_t variant = 0; variant < kLayoutCodes.size(); ++variant) {
    const std::int16_t code = kLayoutCodes[variant];
    SCOPED_TRACE("LayoutCode " + std::to_string(code));
    std::string model = RandomBytes(4096, static_cast<std::uint32_t>(20 + variant));
    PutWord(model, 4, code);
    open_with(model);

    std::int16_t shown = 1000;
    for (const WordRow& row : ExpectedWordFields()) {
      SCOPED_TRACE(std::string(row.field->name));
      const int at = row.at[variant];
      EXPECT_EQ(FieldOffset(file, *row.field), at);
      ++shown;
      WriteValue(file, *row.field, shown);
      const bool colour = row.field->kind == FieldKind::ColourWord;
      const auto stored = static_cast<std::int16_t>(colour ? shown - 4096 : shown);
      PutWord(model, static_cast<std::size_t>(at), stored);
      if (row.second_at[variant] != 0) PutWord(model, row.second_at[variant], stored);
      ASSERT_EQ(bytes(), model);
      EXPECT_EQ(ReadValue(file, *row.field), shown);
    }

    char letter = 'A';
    for (const TextRow& row : ExpectedTextFields()) {
      SCOPED_TRACE(std::string(row.field->name));
      const int at = row.at[variant];
      EXPECT_EQ(FieldOffset(file, *row.field), at);
      const std::string text(static_cast<std::size_t>(row.width), letter++);
      WriteFieldText(file, *row.field, text);
      model.replace(static_cast<std::size_t>(at), text.size(), text);
      ASSERT_EQ(bytes(), model);
      EXPECT_EQ(ReadFieldText(file, *row.field), text);
    }
    EXPECT_EQ(file.layout_code(), code);
  }
}

TEST_F(CatalogueFile, LayoutShiftIsReadAtEveryAccess) {
  std::string content = RandomBytes(600, 30);
  PutWord(content, 4, 3);
  open_with(content);
  EXPECT_EQ(FieldOffset(file, kEngineCount), 234);
  file.write_word(4, 5);
  EXPECT_EQ(FieldOffset(file, kEngineCount), 246);
  WriteValue(file, kEngineCount, 2);
  EXPECT_EQ(WordAt(bytes(), 246), 2);
  EXPECT_EQ(FieldOffset(file, kThrustFs50aDc9), 1732);  // fixed fields do not move
}

TEST_F(CatalogueFile, TankPairShowsTheSecondWordAndWritesBoth) {
  const struct {
    std::int16_t code;
    std::size_t first, second;
  } kCases[] = {{3, 222, 224}, {4, 228, 230}, {5, 234, 236}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("LayoutCode " + std::to_string(c.code));
    std::string content = RandomBytes(512, 31);
    PutWord(content, 4, c.code);
    PutWord(content, c.first, 10);
    PutWord(content, c.second, 20);
    open_with(content);
    EXPECT_EQ(ReadValue(file, kMainTankCapacity), 20);
    WriteValue(file, kMainTankCapacity, 30);
    const std::string after = bytes();
    EXPECT_EQ(WordAt(after, c.first), 30);
    EXPECT_EQ(WordAt(after, c.second), 30);
    EXPECT_EQ(ReadValue(file, kMainTankCapacity), 30);
  }
}

TEST_F(CatalogueFile, ColoursAreStoredAsNumberMinus4096) {
  const Field& colour = PaintColourField("D9", "Engines");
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
    PutWord(content, 180, stored);
    open_with(content);
    EXPECT_EQ(ReadValue(file, colour), c.shown);
    WriteValue(file, colour, c.shown);
    EXPECT_EQ(bytes(), content);
  }
}

TEST_F(CatalogueFile, ShorterTextIsFollowedByNulBytesToTheFieldsEnd) {
  const std::string before = RandomBytes(4096, 33);
  open_with(before);
  WriteFieldText(file, kPlaneName, "ABCDE");
  std::string expected = before;
  expected.replace(72, 30, "ABCDE" + std::string(25, '\0'));
  EXPECT_EQ(bytes(), expected);
  EXPECT_EQ(ReadFieldText(file, kPlaneName), "ABCDE" + std::string(25, '\0'));

  WriteFieldText(file, kReferenceFile, "");
  expected.replace(136, 12, std::string(12, '\0'));
  EXPECT_EQ(bytes(), expected);
}

TEST_F(CatalogueFile, TextFillNeverGrowsTheFile) {
  const struct {
    std::size_t size;
    std::string text;
    std::string expected_tail;  // from byte 72 on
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
    PutWord(content, 4, 3);
    open_with(content);
    WriteFieldText(file, kPlaneName, c.text);
    const std::string after = bytes();
    const std::size_t keep = std::min<std::size_t>(72, c.size);
    EXPECT_EQ(after.substr(0, keep), content.substr(0, keep));
    if (c.size < 72) {
      EXPECT_EQ(after.size(), c.expected_tail.empty() ? c.size : 72 + c.expected_tail.size());
      if (!c.expected_tail.empty()) {
        EXPECT_EQ(after.substr(72), c.expected_tail);
      }
    } else {
      EXPECT_EQ(after.substr(72), c.expected_tail);
    }
  }
}

TEST_F(CatalogueFile, TextFieldReadsItsWidthOrWhatIsLeft) {
  std::string content = RandomBytes(80, 35);
  PutWord(content, 4, 3);
  open_with(content);
  EXPECT_EQ(ReadFieldText(file, kPlaneName), content.substr(72, 8));
  EXPECT_EQ(ReadFieldText(file, kReferenceFile), "");
}

TEST_F(CatalogueFile, TextLongerThanTheFieldIsRefusedUntouched) {
  const std::string before = RandomBytes(4096, 36);
  open_with(before);
  EXPECT_THROW(WriteFieldText(file, kReferenceFile, "ABCDEFGH.AIRX"), std::length_error);
  EXPECT_THROW(WriteFieldText(file, DescriptionField(BasePlane::Fs50Camel), std::string(257, 'x')),
               std::length_error);
  EXPECT_EQ(bytes(), before);
  WriteFieldText(file, kReferenceFile, "ABCDEFGH.AIR");  // exactly the width is fine
  EXPECT_EQ(bytes().substr(136, 12), "ABCDEFGH.AIR");
}

TEST(Catalogue, LooksUpColoursAndDescriptionsByTheirScreensNames) {
  EXPECT_EQ(PaintColourField("cea", "Wing/Struts").offset, 180);
  EXPECT_EQ(PaintColourField("ce0", "Wing/Struts").offset, 174);
  EXPECT_THROW(PaintColourField("D9", "Wing/Struts"), std::out_of_range);
  EXPECT_THROW(PaintColourField("xx", "Engines"), std::out_of_range);
  EXPECT_EQ(DescriptionField(BasePlane::Fs50Learjet).offset,
            DescriptionField(BasePlane::Fs50Dc9).offset);
}

// A colour form's rows take its entries in turn, so each form must get all of its own, in
// screen order, and nothing of its neighbours in the table.
TEST(Catalogue, GivesEachColourFormItsOwnEntriesInScreenOrder) {
  struct Case {
    const char* form;
    std::vector<int> offsets;
  };
  const Case kCases[] = {
      {"D9", {166, 168, 170, 174, 176, 180}},
      {"sp", {166, 168}},
      {"ca", {166, 168, 170}},
      {"ce0", {172, 174, 176}},
      {"cea", {178, 180, 182}},
      {"lea", {172, 174, 176, 178, 180}},
      {"le0", {166, 168, 170, 172, 174}},
      {"ce", {}},
      {"xx", {}},
  };
  for (const Case& c : kCases) {
    std::vector<int> offsets;
    for (const PaintColour& paint : FormPaintColours(c.form)) offsets.push_back(paint.field.offset);
    EXPECT_EQ(offsets, c.offsets) << c.form;
  }
}

TEST_F(CatalogueFile, WordAndTextFieldsAreNotMixedUp) {
  open_with(RandomBytes(400, 37));
  EXPECT_THROW(ReadValue(file, kPlaneName), std::invalid_argument);
  EXPECT_THROW(WriteValue(file, kPlaneName, 1), std::invalid_argument);
  EXPECT_THROW(ReadFieldText(file, kEngineCount), std::invalid_argument);
  EXPECT_THROW(WriteFieldText(file, kEngineCount, "x"), std::invalid_argument);
}

}  // namespace
}  // namespace veldanor::air
