// The rows whose bytes depend on the stock plane a file was made from: thrust, horsepower,
// colours and descriptions. The user picks a row by the plane that its label or check box
// names, so the row found by that name on the screen must read and write that plane's bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"
#include "text/utf8.hpp"

namespace veldanor::screens {
namespace {

namespace offsets = testing::offsets;
using testing::PutWord;
using testing::RandomBytes;
using testing::Session;
using testing::WordAt;
using text::Utf8;

struct PlaneRowCase {
  const char* name;
  const char* menu_check;    // the menu's choice that leads there
  std::u32string plane;      // the check box that names the plane; empty on the power screens
  std::u32string label;      // the caption in front of the box; empty for a description
  offsets::Field field;      // where the plane keeps it: a word, a colour or a description
  bool value_above = false;  // the current value stands two rows above the caption (D9)
};
void PrintTo(const PlaneRowCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kHorsepower = "Check2";
constexpr const char* kThrust = "Check3";
constexpr const char* kColours = "Check8";
constexpr const char* kText = "Check9";

// clang-format off
const PlaneRowCase kPlaneRows[] = {
    {"ThrustFs50LearjetAndDc9", kThrust, U"", U"FS5.0 Lear/DC-9", offsets::kThrustFs50LearjetDc9},
    {"ThrustFs50aLearjet", kThrust, U"", U"FS5.0a Lear", offsets::kThrustFs50aLearjet},
    {"ThrustFs50aDc9", kThrust, U"", U"FS5.0a DC-9", offsets::kThrustFs50aDc9},
    {"HorsepowerFs50Cessna", kHorsepower, U"", U"FS5.0 Cessna", offsets::kHorsepowerFs50Cessna},
    {"HorsepowerFs50aCessna", kHorsepower, U"", U"FS5.0a Cessna", offsets::kHorsepowerFs50aCessna},
    {"HorsepowerFs50Camel", kHorsepower, U"", U"FS5.0 Camel", offsets::kHorsepowerFs50Camel},
    {"HorsepowerFs50aCamel", kHorsepower, U"", U"FS5.0a Camel", offsets::kHorsepowerFs50aCamel},
    {"ColourDc9FusWngStab", kColours, U"DC-9", U"Fus/Wng/Stab", offsets::kColourDc9FusWngStab, true},
    {"ColourDc9TailTriangle", kColours, U"DC-9", U"Tail Triang.", offsets::kColourDc9TailTriangle, true},
    {"ColourDc9WindowStrip", kColours, U"DC-9", U"Window Strip", offsets::kColourDc9WindowStrip, true},
    {"ColourDc9NightWindow", kColours, U"DC-9", U"Night Window", offsets::kColourDc9NightWindow, true},
    {"ColourDc9GearNoseEx", kColours, U"DC-9", U"Gear/Nose/Ex", offsets::kColourDc9GearNoseEx, true},
    {"ColourDc9Engines", kColours, U"DC-9", U"Engines", offsets::kColourDc9Engines, true},
    {"ColourSailplaneTop", kColours, U"Sailplane", U"Wing/Stab/Fus Top", offsets::kColourSailplaneWingStabFusTop},
    {"ColourSailplaneBottom", kColours, U"Sailplane", U"Canopy/Fus Bottom", offsets::kColourSailplaneCanopyFusBottom},
    {"ColourCamelFuselage", kColours, U"Camel", U"Fuselage/Wings", offsets::kColourCamelFuselageWings},
    {"ColourCamelTopCowl", kColours, U"Camel", U"Top Half Eng Cowl", offsets::kColourCamelTopHalfEngCowl},
    {"ColourCamelBottomCowl", kColours, U"Camel", U"Bot Half Eng Cowl", offsets::kColourCamelBotHalfEngCowl},
    {"ColourFs50CessnaTop", kColours, U"FS5.0 Cessna", U"Fuselage Top", offsets::kColourFs50CessnaFuselageTop},
    {"ColourFs50CessnaWing", kColours, U"FS5.0 Cessna", U"Wing/Struts", offsets::kColourFs50CessnaWingStruts},
    {"ColourFs50CessnaBottom", kColours, U"FS5.0 Cessna", U"Fus Bot/Stbs/Nose Gr", offsets::kColourFs50CessnaFusBotStbsNoseGr},
    {"ColourFs50aCessnaTop", kColours, U"FS5.0a Cessna", U"Fus Top/Prop Spinner", offsets::kColourFs50aCessnaFusTopPropSpinner},
    {"ColourFs50aCessnaWing", kColours, U"FS5.0a Cessna", U"Wing/Struts", offsets::kColourFs50aCessnaWingStruts},
    {"ColourFs50aCessnaBottom", kColours, U"FS5.0a Cessna", U"Fus Bot/Tail/Prop", offsets::kColourFs50aCessnaFusBotTailProp},
    {"ColourFs50LearjetFuselage", kColours, U"FS5.0 Learjet", U"Fus/Vert Stab", offsets::kColourFs50LearjetFusVertStab},
    {"ColourFs50LearjetWing", kColours, U"FS5.0 Learjet", U"Wing/Hor St/Eng Mnts", offsets::kColourFs50LearjetWingHorStEngMnts},
    {"ColourFs50LearjetNose", kColours, U"FS5.0 Learjet", U"Nose Cone", offsets::kColourFs50LearjetNoseCone},
    {"ColourFs50LearjetStripe", kColours, U"FS5.0 Learjet", U"Side Stripe", offsets::kColourFs50LearjetSideStripe},
    {"ColourFs50LearjetFins", kColours, U"FS5.0 Learjet", U"Wing Tank Fins", offsets::kColourFs50LearjetWingTankFins},
    {"ColourFs50aLearjetFuselage", kColours, U"FS5.0a Learjet", U"Fus/Vert Stab", offsets::kColourFs50aLearjetFusVertStab},
    {"ColourFs50aLearjetWing", kColours, U"FS5.0a Learjet", U"Wing/Hor St/Eng Mnts", offsets::kColourFs50aLearjetWingHorStEngMnts},
    {"ColourFs50aLearjetNose", kColours, U"FS5.0a Learjet", U"Nose Cone", offsets::kColourFs50aLearjetNoseCone},
    {"ColourFs50aLearjetStripe", kColours, U"FS5.0a Learjet", U"Side Stripe", offsets::kColourFs50aLearjetSideStripe},
    {"ColourFs50aLearjetFins", kColours, U"FS5.0a Learjet", U"Wing Tank Fins", offsets::kColourFs50aLearjetWingTankFins},
    {"DescriptionFs50Cessna", kText, U"FS5.0 Cessna", U"", offsets::kDescriptionFs50Cessna},
    {"DescriptionFs50aCessna", kText, U"FS5.0a Cessna", U"", offsets::kDescriptionFs50aCessna},
    {"DescriptionFs50Learjet", kText, U"FS5.0 Learjet", U"", offsets::kDescriptionFs50Learjet},
    {"DescriptionFs50aLearjet", kText, U"FS5.0a Learjet", U"", offsets::kDescriptionFs50aLearjet},
    {"DescriptionFs50Dc9", kText, U"FS5.0 DC-9", U"", offsets::kDescriptionFs50Dc9},
    {"DescriptionFs50aDc9", kText, U"FS5.0a DC-9", U"", offsets::kDescriptionFs50aDc9},
    {"DescriptionFs50Sailplane", kText, U"FS5.0 Sailplane", U"", offsets::kDescriptionFs50Sailplane},
    {"DescriptionFs50aSailplane", kText, U"FS5.0a Sailplane", U"", offsets::kDescriptionFs50aSailplane},
    {"DescriptionFs50Camel", kText, U"FS5.0 Camel", U"", offsets::kDescriptionFs50Camel},
    {"DescriptionFs50aCamel", kText, U"FS5.0a Camel", U"", offsets::kDescriptionFs50aCamel},
};
// clang-format on

// A screen read as rows of code points, so that columns are cells.
class ScreenText {
 public:
  explicit ScreenText(const forms::Screen& screen) {
    for (int r = 0; r < forms::kScreenRows; ++r) {
      std::u32string row;
      for (int c = 0; c < forms::kScreenCols; ++c) row += screen.at(r, c).glyph;
      rows_.push_back(std::move(row));
    }
  }

  // Where the text stands, when it stands on the screen exactly once.
  std::optional<std::pair<int, int>> find_once(std::u32string_view text) const {
    std::optional<std::pair<int, int>> found;
    for (int r = 0; r < forms::kScreenRows; ++r) {
      const std::u32string& row = rows_[static_cast<std::size_t>(r)];
      for (auto at = row.find(text); at != std::u32string::npos; at = row.find(text, at + 1)) {
        if (found) return std::nullopt;
        found = {r, static_cast<int>(at)};
      }
    }
    return found;
  }

  // The first column at or after col that holds a box's side, if any.
  std::optional<int> box_side(int row, int col) const {
    const std::u32string& text = rows_[static_cast<std::size_t>(row)];
    const auto at = text.find_first_of(U"│║", static_cast<std::size_t>(col));
    if (at == std::u32string::npos) return std::nullopt;
    return static_cast<int>(at);
  }

  // The first number written at or after col.
  std::optional<int> number(int row, int col) const {
    const std::u32string& text = rows_[static_cast<std::size_t>(row)];
    for (auto i = static_cast<std::size_t>(col); i < text.size(); ++i) {
      const bool minus = text[i] == U'-' && i + 1 < text.size() && IsDigit(text[i + 1]);
      if (!minus && !IsDigit(text[i])) continue;
      int value = 0;
      std::size_t j = minus ? i + 1 : i;
      for (; j < text.size() && IsDigit(text[j]); ++j) value = value * 10 + (text[j] - U'0');
      return minus ? -value : value;
    }
    return std::nullopt;
  }

  std::string row(int r) const { return Utf8(rows_[static_cast<std::size_t>(r)]); }

 private:
  static bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
  std::vector<std::u32string> rows_;
};

// Random bytes, with a different word at every offset that a power or colour row uses, so
// that a row reading or writing another plane's word shows.
std::string PlaneFile() {
  std::string bytes = RandomBytes(4096, 1995);
  for (const PlaneRowCase& c : kPlaneRows)
    if (c.field.kind != offsets::Kind::Text)
      PutWord(bytes, c.field.offset, static_cast<std::int16_t>(1000 + c.field.offset));
  return bytes;
}

class PlaneRowTest : public ::testing::TestWithParam<PlaneRowCase> {};

TEST_P(PlaneRowTest, TheRowThePlaneNamesReadsAndWritesThatPlanesBytes) {
  const PlaneRowCase& c = GetParam();
  const std::string original = PlaneFile();
  Session session(original);
  session.click(FormId::Chpar, c.menu_check);
  if (!c.plane.empty()) {
    // The check box, with the blank after its caption: "FS5.0 Cessna" is no "FS5.0a Cessna".
    const auto choice = ScreenText(session.compose()).find_once(U"[ ] " + c.plane + U" ");
    ASSERT_TRUE(choice.has_value()) << "no one check box \"" << Utf8(c.plane) << "\"";
    session.click(choice->first, choice->second + 1);
  }

  std::string expected = original;
  if (c.field.kind == offsets::Kind::Text) {
    forms::TextBox& box = session.active()->text_box("Text1");
    EXPECT_EQ(box.text(), original.substr(c.field.offset, c.field.width));
    session.press(forms::Key::Insert);  // overtype, so that the 256 bytes stay 256
    session.type("Z");
    expected[c.field.offset] = 'Z';
    EXPECT_EQ(session.bytes(), expected);
    return;
  }

  const ScreenText before(session.compose());
  const auto label = before.find_once(c.label);
  ASSERT_TRUE(label.has_value()) << "no one label \"" << Utf8(c.label) << "\"";
  const int row = label->first;
  const auto box_left = before.box_side(row, label->second + static_cast<int>(c.label.size()));
  ASSERT_TRUE(box_left.has_value()) << "no box right of the label: " << before.row(row);
  const auto box_right = before.box_side(row, *box_left + 1);
  ASSERT_TRUE(box_right.has_value()) << before.row(row);
  // The current value: right of the box, or on D9 two rows up, after its "CV".
  const int value_row = c.value_above ? row - 2 : row;
  const int value_col = c.value_above ? *box_left : *box_right + 1;

  const bool colour = c.field.kind == offsets::Kind::Colour;
  const std::int16_t stored = WordAt(original, c.field.offset);
  const int shown = colour ? static_cast<std::int16_t>(stored + 4096) : stored;
  EXPECT_EQ(before.number(value_row, value_col), shown) << before.row(value_row);

  session.click(row, *box_left + 1);
  session.type("321");
  PutWord(expected, c.field.offset, static_cast<std::int16_t>(colour ? 321 - 4096 : 321));
  EXPECT_EQ(session.bytes(), expected);
  const ScreenText after(session.compose());
  EXPECT_EQ(after.number(value_row, value_col), 321) << after.row(value_row);
}

INSTANTIATE_TEST_SUITE_P(EveryPlaneRow, PlaneRowTest, ::testing::ValuesIn(kPlaneRows),
                         [](const ::testing::TestParamInfo<PlaneRowCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace veldanor::screens
