#pragma once

// Where the file format puts every field that the screens and the command line reach, written
// out by hand. Tests hold the program against these numbers, so they are kept apart from the
// program's own catalogue: a slip in either shows.

#include <cstddef>
#include <cstdint>
#include <ostream>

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
  Kind kind;
  std::size_t offset;  // at LayoutCode 3; a pair's first word
  std::size_t second;  // a pair's second word; 0 for every other kind
  std::size_t width;   // bytes of a text; 2 for a word
  bool shifts;         // moves with the layout

  constexpr std::size_t at(std::size_t shift) const { return offset + (shifts ? shift : 0); }
  constexpr std::size_t second_at(std::size_t shift) const { return second + (shifts ? shift : 0); }
  // The word that the screens show: a pair's second, else the only one.
  constexpr std::size_t shown_at(std::size_t shift) const {
    return kind == Kind::Pair ? second_at(shift) : at(shift);
  }
};

constexpr Field ShiftingWord(std::size_t offset) { return {Kind::Word, offset, 0, 2, true}; }
constexpr Field ShiftingPair(std::size_t first, std::size_t second) {
  return {Kind::Pair, first, second, 2, true};
}
constexpr Field ShiftingText(std::size_t offset, std::size_t width) {
  return {Kind::Text, offset, 0, width, true};
}
constexpr Field FixedWord(std::size_t offset) { return {Kind::Word, offset, 0, 2, false}; }
constexpr Field ColourWord(std::size_t offset) { return {Kind::Colour, offset, 0, 2, false}; }
constexpr Field FixedText(std::size_t offset, std::size_t width) {
  return {Kind::Text, offset, 0, width, false};
}

// The fields of every plane, which move with the layout.
inline constexpr Field kEngineCount = ShiftingWord(234);
inline constexpr Field kOverspeedWarning = ShiftingWord(362);
inline constexpr Field kMainTankCapacity = ShiftingPair(222, 224);
inline constexpr Field kAuxTankCapacity = ShiftingPair(226, 228);
inline constexpr Field kDryWeight = ShiftingWord(318);
inline constexpr Field kGearType = ShiftingWord(322);
inline constexpr Field kWingArea = ShiftingWord(348);
inline constexpr Field kCrashResistance = ShiftingWord(356);
inline constexpr Field kFlapsDrag = ShiftingWord(278);
inline constexpr Field kGearDrag = ShiftingWord(280);
inline constexpr Field kFlapsLift = ShiftingWord(282);
inline constexpr Field kSpoilerDrag = ShiftingWord(284);
inline constexpr Field kRollRate = ShiftingWord(364);
inline constexpr Field kPitchRate = ShiftingWord(366);
inline constexpr Field kYawRate = ShiftingWord(368);
inline constexpr Field kPlaneName = ShiftingText(72, 30);
inline constexpr Field kReferenceFile = ShiftingText(136, 12);

// The fields that lie where the stock plane a file was copied from keeps them; they never move.
inline constexpr Field kThrustFs50LearjetDc9 = FixedWord(1628);  // both FS5.0 jets
inline constexpr Field kThrustFs50aLearjet = FixedWord(1738);
inline constexpr Field kThrustFs50aDc9 = FixedWord(1732);

inline constexpr Field kHorsepowerFs50Cessna = FixedWord(1654);
inline constexpr Field kHorsepowerFs50aCessna = FixedWord(1764);
inline constexpr Field kHorsepowerFs50Camel = FixedWord(1648);
inline constexpr Field kHorsepowerFs50aCamel = FixedWord(1752);

// The colours by plane and surface; one DC-9, Sailplane and Camel entry serves both versions.
inline constexpr Field kColourDc9FusWngStab = ColourWord(166);
inline constexpr Field kColourDc9TailTriangle = ColourWord(168);
inline constexpr Field kColourDc9WindowStrip = ColourWord(170);
inline constexpr Field kColourDc9NightWindow = ColourWord(174);
inline constexpr Field kColourDc9GearNoseEx = ColourWord(176);
inline constexpr Field kColourDc9Engines = ColourWord(180);
inline constexpr Field kColourSailplaneWingStabFusTop = ColourWord(166);
inline constexpr Field kColourSailplaneCanopyFusBottom = ColourWord(168);
inline constexpr Field kColourCamelFuselageWings = ColourWord(166);
inline constexpr Field kColourCamelTopHalfEngCowl = ColourWord(168);
inline constexpr Field kColourCamelBotHalfEngCowl = ColourWord(170);
inline constexpr Field kColourFs50CessnaFuselageTop = ColourWord(172);
inline constexpr Field kColourFs50CessnaWingStruts = ColourWord(174);
inline constexpr Field kColourFs50CessnaFusBotStbsNoseGr = ColourWord(176);
inline constexpr Field kColourFs50aCessnaFusTopPropSpinner = ColourWord(178);
inline constexpr Field kColourFs50aCessnaWingStruts = ColourWord(180);
inline constexpr Field kColourFs50aCessnaFusBotTailProp = ColourWord(182);
inline constexpr Field kColourFs50LearjetFusVertStab = ColourWord(166);
inline constexpr Field kColourFs50LearjetWingHorStEngMnts = ColourWord(168);
inline constexpr Field kColourFs50LearjetNoseCone = ColourWord(170);
inline constexpr Field kColourFs50LearjetSideStripe = ColourWord(172);
inline constexpr Field kColourFs50LearjetWingTankFins = ColourWord(174);
inline constexpr Field kColourFs50aLearjetFusVertStab = ColourWord(172);
inline constexpr Field kColourFs50aLearjetWingHorStEngMnts = ColourWord(174);
inline constexpr Field kColourFs50aLearjetNoseCone = ColourWord(176);
inline constexpr Field kColourFs50aLearjetSideStripe = ColourWord(178);
inline constexpr Field kColourFs50aLearjetWingTankFins = ColourWord(180);

// The descriptions; the two FS5.0 jets share theirs.
inline constexpr std::size_t kDescriptionWidth = 256;
inline constexpr Field kDescriptionFs50Cessna = FixedText(2171, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aCessna = FixedText(2281, kDescriptionWidth);
inline constexpr Field kDescriptionFs50Learjet = FixedText(1861, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aLearjet = FixedText(1971, kDescriptionWidth);
inline constexpr Field kDescriptionFs50Dc9 = FixedText(1861, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aDc9 = FixedText(1965, kDescriptionWidth);
inline constexpr Field kDescriptionFs50Sailplane = FixedText(1619, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aSailplane = FixedText(1723, kDescriptionWidth);
inline constexpr Field kDescriptionFs50Camel = FixedText(2165, kDescriptionWidth);
inline constexpr Field kDescriptionFs50aCamel = FixedText(2269, kDescriptionWidth);

}  // namespace veldanor::testing::offsets
