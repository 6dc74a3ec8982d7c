#pragma once

// Where the file format puts every field that the screens and the command line reach, written
// out by hand. Tests hold the program against these numbers, so they are kept apart from the
// program's own catalogue: a slip in either shows.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace veldanor::testing::offsets {

// A known value of the word at offset 4, and how far it moves the fields that shift.
struct Layout {
  std::int16_t code;
  std::size_t shift;
};
inline void PrintTo(const Layout& layout, std::ostream* os) { *os << "LayoutCode " << layout.code; }

inline constexpr Layout kLayout3{3, 0};
inline constexpr Layout kLayout4{4, 6};
inline constexpr Layout kLayout5{5, 12};
inline constexpr Layout kLayout7{7, 0};
inline constexpr Layout kLayouts[] = {kLayout3, kLayout4, kLayout5, kLayout7};

// Any other code moves nothing.
constexpr std::size_t ShiftFor(std::int16_t layout_code) {
  for (const Layout& layout : kLayouts)
    if (layout.code == layout_code) return layout.shift;
  return 0;
}

enum class Kind {
  Word,    // shown as it is stored
  Pair,    // two words holding one value: written first then second, shown from the second
  Colour,  // a word shown as the stored word plus 4096
  Text,    // bytes of text, padded with NUL bytes
};

struct Field {
  std::string_view name;  // for failure messages
  Kind kind;
  std::size_t offset;  // at LayoutCode 3; a pair's first word
  std::size_t second;  // a pair's second word; 0 for every other kind
  std::size_t width;   // bytes: 2 for a word, 4 for a pair's two, the field's for a text
  bool shifts;         // moves with the layout

  constexpr std::size_t at(std::size_t shift) const { return offset + (shifts ? shift : 0); }
  constexpr std::size_t second_at(std::size_t shift) const { return second + (shifts ? shift : 0); }
  // The word that the screens show: a pair's second, else the only one.
  constexpr std::size_t shown_at(std::size_t shift) const {
    return kind == Kind::Pair ? second_at(shift) : at(shift);
  }
};

constexpr Field ShiftingWord(std::string_view name, std::size_t offset) {
  return {name, Kind::Word, offset, 0, 2, true};
}
// The two words of a pair lie side by side.
constexpr Field ShiftingPair(std::string_view name, std::size_t first) {
  return {name, Kind::Pair, first, first + 2, 4, true};
}
constexpr Field ShiftingText(std::string_view name, std::size_t offset, std::size_t width) {
  return {name, Kind::Text, offset, 0, width, true};
}
constexpr Field FixedWord(std::string_view name, std::size_t offset) {
  return {name, Kind::Word, offset, 0, 2, false};
}
constexpr Field ColourWord(std::string_view name, std::size_t offset) {
  return {name, Kind::Colour, offset, 0, 2, false};
}
constexpr Field FixedText(std::string_view name, std::size_t offset, std::size_t width) {
  return {name, Kind::Text, offset, 0, width, false};
}

// The fields of every plane, which move with the layout.
inline constexpr Field kEngineCount = ShiftingWord("EngineCount", 234);
inline constexpr Field kOverspeedWarning = ShiftingWord("OverspeedWarning", 362);
inline constexpr Field kMainTankCapacity = ShiftingPair("MainTankCapacity", 222);
inline constexpr Field kAuxTankCapacity = ShiftingPair("AuxTankCapacity", 226);
inline constexpr Field kDryWeight = ShiftingWord("DryWeight", 318);
inline constexpr Field kGearType = ShiftingWord("GearType", 322);
inline constexpr Field kWingArea = ShiftingWord("WingArea", 348);
inline constexpr Field kCrashResistance = ShiftingWord("CrashResistance", 356);
inline constexpr Field kFlapsDrag = ShiftingWord("FlapsDrag", 278);
inline constexpr Field kGearDrag = ShiftingWord("GearDrag", 280);
inline constexpr Field kFlapsLift = ShiftingWord("FlapsLift", 282);
inline constexpr Field kSpoilerDrag = ShiftingWord("SpoilerDrag", 284);
inline constexpr Field kRollRate = ShiftingWord("RollRate", 364);
inline constexpr Field kPitchRate = ShiftingWord("PitchRate", 366);
inline constexpr Field kYawRate = ShiftingWord("YawRate", 368);
inline constexpr Field kPlaneName = ShiftingText("PlaneName", 72, 30);
inline constexpr Field kReferenceFile = ShiftingText("ReferenceFile", 136, 12);

// The fields that lie where the stock plane a file was copied from keeps them; they never move.
// Both FS5.0 jets keep their thrust in one word.
inline constexpr Field kThrustFs50LearjetDc9 = FixedWord("ThrustFs50LearjetDc9", 1628);
inline constexpr Field kThrustFs50aLearjet = FixedWord("ThrustFs50aLearjet", 1738);
inline constexpr Field kThrustFs50aDc9 = FixedWord("ThrustFs50aDc9", 1732);

inline constexpr Field kHorsepowerFs50Cessna = FixedWord("HorsepowerFs50Cessna", 1654);
inline constexpr Field kHorsepowerFs50aCessna = FixedWord("HorsepowerFs50aCessna", 1764);
inline constexpr Field kHorsepowerFs50Camel = FixedWord("HorsepowerFs50Camel", 1648);
inline constexpr Field kHorsepowerFs50aCamel = FixedWord("HorsepowerFs50aCamel", 1752);

// The colours by plane and surface; one DC-9, Sailplane and Camel entry serves both versions.
inline constexpr Field kColourDc9FusWngStab = ColourWord("ColourDc9FusWngStab", 166);
inline constexpr Field kColourDc9TailTriangle = ColourWord("ColourDc9TailTriangle", 168);
inline constexpr Field kColourDc9WindowStrip = ColourWord("ColourDc9WindowStrip", 170);
inline constexpr Field kColourDc9NightWindow = ColourWord("ColourDc9NightWindow", 174);
inline constexpr Field kColourDc9GearNoseEx = ColourWord("ColourDc9GearNoseEx", 176);
inline constexpr Field kColourDc9Engines = ColourWord("ColourDc9Engines", 180);
inline constexpr Field kColourSailplaneWingStabFusTop =
    ColourWord("ColourSailplaneWingStabFusTop", 166);
inline constexpr Field kColourSailplaneCanopyFusBottom =
    ColourWord("ColourSailplaneCanopyFusBottom", 168);
inline constexpr Field kColourCamelFuselageWings = ColourWord("ColourCamelFuselageWings", 166);
inline constexpr Field kColourCamelTopHalfEngCowl = ColourWord("ColourCamelTopHalfEngCowl", 168);
inline constexpr Field kColourCamelBotHalfEngCowl = ColourWord("ColourCamelBotHalfEngCowl", 170);
inline constexpr Field kColourFs50CessnaFuselageTop =
    ColourWord("ColourFs50CessnaFuselageTop", 172);
inline constexpr Field kColourFs50CessnaWingStruts = ColourWord("ColourFs50CessnaWingStruts", 174);
inline constexpr Field kColourFs50CessnaFusBotStbsNoseGr =
    ColourWord("ColourFs50CessnaFusBotStbsNoseGr", 176);
inline constexpr Field kColourFs50aCessnaFusTopPropSpinner =
    ColourWord("ColourFs50aCessnaFusTopPropSpinner", 178);
inline constexpr Field kColourFs50aCessnaWingStruts =
    ColourWord("ColourFs50aCessnaWingStruts", 180);
inline constexpr Field kColourFs50aCessnaFusBotTailProp =
    ColourWord("ColourFs50aCessnaFusBotTailProp", 182);
inline constexpr Field kColourFs50LearjetFusVertStab =
    ColourWord("ColourFs50LearjetFusVertStab", 166);
inline constexpr Field kColourFs50LearjetWingHorStEngMnts =
    ColourWord("ColourFs50LearjetWingHorStEngMnts", 168);
inline constexpr Field kColourFs50LearjetNoseCone = ColourWord("ColourFs50LearjetNoseCone", 170);
inline constexpr Field kColourFs50LearjetSideStripe =
    ColourWord("ColourFs50LearjetSideStripe", 172);
inline constexpr Field kColourFs50LearjetWingTankFins =
    ColourWord("ColourFs50LearjetWingTankFins", 174);
inline constexpr Field kColourFs50aLearjetFusVertStab =
    ColourWord("ColourFs50aLearjetFusVertStab", 172);
inline constexpr Field kColourFs50aLearjetWingHorStEngMnts =
    ColourWord("ColourFs50aLearjetWingHorStEngMnts", 174);
inline constexpr Field kColourFs50aLearjetNoseCone = ColourWord("ColourFs50aLearjetNoseCone", 176);
inline constexpr Field kColourFs50aLearjetSideStripe =
    ColourWord("ColourFs50aLearjetSideStripe", 178);
inline constexpr Field kColourFs50aLearjetWingTankFins =
    ColourWord("ColourFs50aLearjetWingTankFins", 180);

// The descriptions; the two FS5.0 jets share theirs.
inline constexpr std::size_t kDescriptionWidth = 256;
inline constexpr Field kDescriptionFs50Cessna =
    FixedText("DescriptionFs50Cessna", 2171, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aCessna =
    FixedText("DescriptionFs50aCessna", 2281, kDescriptionWidth);
inline constexpr Field kDescriptionFs50Learjet =
    FixedText("DescriptionFs50Learjet", 1861, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aLearjet =
    FixedText("DescriptionFs50aLearjet", 1971, kDescriptionWidth);
inline constexpr Field kDescriptionFs50Dc9 =
    FixedText("DescriptionFs50Dc9", 1861, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aDc9 =
    FixedText("DescriptionFs50aDc9", 1965, kDescriptionWidth);
inline constexpr Field kDescriptionFs50Sailplane =
    FixedText("DescriptionFs50Sailplane", 1619, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aSailplane =
    FixedText("DescriptionFs50aSailplane", 1723, kDescriptionWidth);
inline constexpr Field kDescriptionFs50Camel =
    FixedText("DescriptionFs50Camel", 2165, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aCamel =
    FixedText("DescriptionFs50aCamel", 2269, kDescriptionWidth);

}  // namespace veldanor::testing::offsets
