#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "air/air_file.hpp"

namespace veldanor::air {

// The stock plane a file was made from; it fixes the offsets of thrust, horsepower, colours
// and description. The user chooses it on the screen; the file is never asked.
enum class BasePlane {
  Fs50Cessna,
  Fs50aCessna,
  Fs50Learjet,
  Fs50aLearjet,
  Fs50Dc9,
  Fs50aDc9,
  Fs50Sailplane,
  Fs50aSailplane,
  Fs50Camel,
  Fs50aCamel,
};

enum class FieldKind {
  VariantWord,  // word at offset + LayoutShift
  VariantPair,  // two words holding one value: written first then second, read from second
  VariantText,  // bytes at offset + LayoutShift
  FixedWord,    // word at an absolute offset
  ColourWord,   // word at an absolute offset, shown as ColourNumber (stored + 4096)
  FixedText,    // bytes at an absolute offset
};

struct Field {
  std::string_view name;
  FieldKind kind;
  int offset;             // the listed offset (before LayoutShift for variant fields)
  int second_offset = 0;  // pairs only
  int width = 2;          // bytes: a text's length; 2 for a word, and for each word of a pair
};

// Whether the field's offset moves with LayoutShift: the flight values, the name and the
// reference file.
bool IsVariant(FieldKind kind);
bool IsText(FieldKind kind);

// Words whose offset moves with the layout.
inline constexpr Field kEngineCount{"EngineCount", FieldKind::VariantWord, 234};
inline constexpr Field kOverspeedWarning{"OverspeedWarning", FieldKind::VariantWord, 362};
inline constexpr Field kMainTankCapacity{"MainTankCapacity", FieldKind::VariantPair, 222, 224};
inline constexpr Field kAuxTankCapacity{"AuxTankCapacity", FieldKind::VariantPair, 226, 228};
inline constexpr Field kDryWeight{"DryWeight", FieldKind::VariantWord, 318};
inline constexpr Field kGearType{"GearType", FieldKind::VariantWord, 322};
inline constexpr Field kWingArea{"WingArea", FieldKind::VariantWord, 348};
inline constexpr Field kCrashResistance{"CrashResistance", FieldKind::VariantWord, 356};
inline constexpr Field kFlapsDrag{"FlapsDrag", FieldKind::VariantWord, 278};
inline constexpr Field kGearDrag{"GearDrag", FieldKind::VariantWord, 280};
inline constexpr Field kFlapsLift{"FlapsLift", FieldKind::VariantWord, 282};
inline constexpr Field kSpoilerDrag{"SpoilerDrag", FieldKind::VariantWord, 284};
inline constexpr Field kRollRate{"RollRate", FieldKind::VariantWord, 364};
inline constexpr Field kPitchRate{"PitchRate", FieldKind::VariantWord, 366};
inline constexpr Field kYawRate{"YawRate", FieldKind::VariantWord, 368};

// Texts whose offset moves with the layout.
inline constexpr Field kPlaneName{"PlaneName", FieldKind::VariantText, 72, 0, 30};
inline constexpr Field kReferenceFile{"ReferenceFile", FieldKind::VariantText, 136, 0, 12};

// EngineThrust, absolute by BasePlane.
inline constexpr Field kThrustFs50LearDc9{"EngineThrust FS5.0 Learjet/DC-9", FieldKind::FixedWord,
                                          1628};
inline constexpr Field kThrustFs50aLear{"EngineThrust FS5.0a Learjet", FieldKind::FixedWord, 1738};
inline constexpr Field kThrustFs50aDc9{"EngineThrust FS5.0a DC-9", FieldKind::FixedWord, 1732};

// EngineHorsepower, absolute by BasePlane.
inline constexpr Field kHorsepowerFs50Cessna{"EngineHorsepower FS5.0 Cessna", FieldKind::FixedWord,
                                             1654};
inline constexpr Field kHorsepowerFs50aCessna{"EngineHorsepower FS5.0a Cessna",
                                              FieldKind::FixedWord, 1764};
inline constexpr Field kHorsepowerFs50Camel{"EngineHorsepower FS5.0 Camel", FieldKind::FixedWord,
                                            1648};
inline constexpr Field kHorsepowerFs50aCamel{"EngineHorsepower FS5.0a Camel", FieldKind::FixedWord,
                                             1752};

// PaintColour, absolute by plane and surface, stored as ColourNumber - 4096.
// The DC-9, Sailplane and Camel colours lie alike in both simulator versions.
class PlaneSet {
 public:
  constexpr PlaneSet(std::initializer_list<BasePlane> planes) {
    for (const BasePlane plane : planes) bits_ |= Bit(plane);
  }
  constexpr bool contains(BasePlane plane) const { return (bits_ & Bit(plane)) != 0; }
  constexpr bool operator==(const PlaneSet&) const = default;

 private:
  // A value outside the enumeration is in no set.
  static constexpr std::uint16_t Bit(BasePlane plane) {
    const auto index = static_cast<unsigned>(plane);
    return static_cast<std::uint16_t>(index < 16 ? 1u << index : 0u);
  }
  std::uint16_t bits_ = 0;
};
inline constexpr PlaneSet kDc9s{BasePlane::Fs50Dc9, BasePlane::Fs50aDc9};
inline constexpr PlaneSet kSailplanes{BasePlane::Fs50Sailplane, BasePlane::Fs50aSailplane};
inline constexpr PlaneSet kCamels{BasePlane::Fs50Camel, BasePlane::Fs50aCamel};

struct PaintColour {
  PlaneSet planes;           // the planes whose files hold it here
  std::string_view surface;  // the label in front of the box
  Field field;
};
// clang-format off
inline constexpr std::array<PaintColour, 27> kPaintColours{{
    {kDc9s, "Fus/Wng/Stab", {"PaintColour DC-9 Fus/Wng/Stab", FieldKind::ColourWord, 166}},
    {kDc9s, "Tail Triang.", {"PaintColour DC-9 Tail Triang.", FieldKind::ColourWord, 168}},
    {kDc9s, "Window Strip", {"PaintColour DC-9 Window Strip", FieldKind::ColourWord, 170}},
    {kDc9s, "Night Window", {"PaintColour DC-9 Night Window", FieldKind::ColourWord, 174}},
    {kDc9s, "Gear/Nose/Ex", {"PaintColour DC-9 Gear/Nose/Ex", FieldKind::ColourWord, 176}},
    {kDc9s, "Engines", {"PaintColour DC-9 Engines", FieldKind::ColourWord, 180}},
    {kSailplanes, "Wing/Stab/Fus Top", {"PaintColour Sailplane Wing/Stab/Fus Top", FieldKind::ColourWord, 166}},
    {kSailplanes, "Canopy/Fus Bottom", {"PaintColour Sailplane Canopy/Fus Bottom", FieldKind::ColourWord, 168}},
    {kCamels, "Fuselage/Wings", {"PaintColour Camel Fuselage/Wings", FieldKind::ColourWord, 166}},
    {kCamels, "Top Half Eng Cowl", {"PaintColour Camel Top Half Eng Cowl", FieldKind::ColourWord, 168}},
    {kCamels, "Bot Half Eng Cowl", {"PaintColour Camel Bot Half Eng Cowl", FieldKind::ColourWord, 170}},
    {{BasePlane::Fs50Cessna}, "Fuselage Top", {"PaintColour FS5.0 Cessna Fuselage Top", FieldKind::ColourWord, 172}},
    {{BasePlane::Fs50Cessna}, "Wing/Struts", {"PaintColour FS5.0 Cessna Wing/Struts", FieldKind::ColourWord, 174}},
    {{BasePlane::Fs50Cessna}, "Fus Bot/Stbs/Nose Gr", {"PaintColour FS5.0 Cessna Fus Bot/Stbs/Nose Gr", FieldKind::ColourWord, 176}},
    {{BasePlane::Fs50aCessna}, "Fus Top/Prop Spinner", {"PaintColour FS5.0a Cessna Fus Top/Prop Spinner", FieldKind::ColourWord, 178}},
    {{BasePlane::Fs50aCessna}, "Wing/Struts", {"PaintColour FS5.0a Cessna Wing/Struts", FieldKind::ColourWord, 180}},
    {{BasePlane::Fs50aCessna}, "Fus Bot/Tail/Prop", {"PaintColour FS5.0a Cessna Fus Bot/Tail/Prop", FieldKind::ColourWord, 182}},
    {{BasePlane::Fs50aLearjet}, "Fus/Vert Stab", {"PaintColour FS5.0a Learjet Fus/Vert Stab", FieldKind::ColourWord, 172}},
    {{BasePlane::Fs50aLearjet}, "Wing/Hor St/Eng Mnts", {"PaintColour FS5.0a Learjet Wing/Hor St/Eng Mnts", FieldKind::ColourWord, 174}},
    {{BasePlane::Fs50aLearjet}, "Nose Cone", {"PaintColour FS5.0a Learjet Nose Cone", FieldKind::ColourWord, 176}},
    {{BasePlane::Fs50aLearjet}, "Side Stripe", {"PaintColour FS5.0a Learjet Side Stripe", FieldKind::ColourWord, 178}},
    {{BasePlane::Fs50aLearjet}, "Wing Tank Fins", {"PaintColour FS5.0a Learjet Wing Tank Fins", FieldKind::ColourWord, 180}},
    {{BasePlane::Fs50Learjet}, "Fus/Vert Stab", {"PaintColour FS5.0 Learjet Fus/Vert Stab", FieldKind::ColourWord, 166}},
    {{BasePlane::Fs50Learjet}, "Wing/Hor St/Eng Mnts", {"PaintColour FS5.0 Learjet Wing/Hor St/Eng Mnts", FieldKind::ColourWord, 168}},
    {{BasePlane::Fs50Learjet}, "Nose Cone", {"PaintColour FS5.0 Learjet Nose Cone", FieldKind::ColourWord, 170}},
    {{BasePlane::Fs50Learjet}, "Side Stripe", {"PaintColour FS5.0 Learjet Side Stripe", FieldKind::ColourWord, 172}},
    {{BasePlane::Fs50Learjet}, "Wing Tank Fins", {"PaintColour FS5.0 Learjet Wing Tank Fins", FieldKind::ColourWord, 174}},
}};
// clang-format on
// The colour entry of a plane and surface; throws std::out_of_range for an unknown pair.
const Field& PaintColourField(BasePlane plane, std::string_view surface);
// A plane's colour entries, in the order its colour form shows them; empty for an unknown plane.
std::span<const PaintColour> PlanePaintColours(BasePlane plane);

// PlaneDescription, 256 bytes at an absolute offset by BasePlane.
inline constexpr int kDescriptionWidth = 256;
struct PlaneDescription {
  BasePlane plane;
  Field field;
};
// clang-format off
inline constexpr std::array<PlaneDescription, 10> kPlaneDescriptions{{
    {BasePlane::Fs50Cessna, {"PlaneDescription FS5.0 Cessna", FieldKind::FixedText, 2171, 0, 256}},
    {BasePlane::Fs50aCessna, {"PlaneDescription FS5.0a Cessna", FieldKind::FixedText, 2281, 0, 256}},
    {BasePlane::Fs50Learjet, {"PlaneDescription FS5.0 Learjet", FieldKind::FixedText, 1861, 0, 256}},
    {BasePlane::Fs50aLearjet, {"PlaneDescription FS5.0a Learjet", FieldKind::FixedText, 1971, 0, 256}},
    {BasePlane::Fs50Dc9, {"PlaneDescription FS5.0 DC-9", FieldKind::FixedText, 1861, 0, 256}},
    {BasePlane::Fs50aDc9, {"PlaneDescription FS5.0a DC-9", FieldKind::FixedText, 1965, 0, 256}},
    {BasePlane::Fs50Sailplane, {"PlaneDescription FS5.0 Sailplane", FieldKind::FixedText, 1619, 0, 256}},
    {BasePlane::Fs50aSailplane, {"PlaneDescription FS5.0a Sailplane", FieldKind::FixedText, 1723, 0, 256}},
    {BasePlane::Fs50Camel, {"PlaneDescription FS5.0 Camel", FieldKind::FixedText, 2165, 0, 256}},
    {BasePlane::Fs50aCamel, {"PlaneDescription FS5.0a Camel", FieldKind::FixedText, 2269, 0, 256}},
}};
// clang-format on
const Field& DescriptionField(BasePlane plane);

// The stock planes by the names the screens give them ("FS5.0a DC-9").
struct StockPlane {
  BasePlane plane;
  std::string_view label;
};
inline constexpr std::array<StockPlane, 10> kStockPlanes{{
    {BasePlane::Fs50Cessna, "FS5.0 Cessna"},
    {BasePlane::Fs50aCessna, "FS5.0a Cessna"},
    {BasePlane::Fs50Learjet, "FS5.0 Learjet"},
    {BasePlane::Fs50aLearjet, "FS5.0a Learjet"},
    {BasePlane::Fs50Dc9, "FS5.0 DC-9"},
    {BasePlane::Fs50aDc9, "FS5.0a DC-9"},
    {BasePlane::Fs50Sailplane, "FS5.0 Sailplane"},
    {BasePlane::Fs50aSailplane, "FS5.0a Sailplane"},
    {BasePlane::Fs50Camel, "FS5.0 Camel"},
    {BasePlane::Fs50aCamel, "FS5.0a Camel"},
}};

// A field that lies where one stock plane puts it.
struct PlaneField {
  BasePlane plane;
  Field field;
};
// The thrust and horsepower words by plane; the FS5.0 Learjet and DC-9 share their thrust word.
inline constexpr std::array<PlaneField, 4> kEngineThrusts{{
    {BasePlane::Fs50Learjet, kThrustFs50LearDc9},
    {BasePlane::Fs50Dc9, kThrustFs50LearDc9},
    {BasePlane::Fs50aLearjet, kThrustFs50aLear},
    {BasePlane::Fs50aDc9, kThrustFs50aDc9},
}};
inline constexpr std::array<PlaneField, 4> kEngineHorsepowers{{
    {BasePlane::Fs50Cessna, kHorsepowerFs50Cessna},
    {BasePlane::Fs50aCessna, kHorsepowerFs50aCessna},
    {BasePlane::Fs50Camel, kHorsepowerFs50Camel},
    {BasePlane::Fs50aCamel, kHorsepowerFs50aCamel},
}};

// Every field the screens touch, for tests that walk the whole catalogue.
std::span<const Field> AllWordFields();  // the shifting words, thrust, horsepower, colours
std::span<const Field> AllTextFields();  // the shifting texts and the descriptions

// The field in the words of the screen that shows it, for messages: "Number of Engines",
// "Thrust FS5.0a Lear", "Colour DC-9 Engines", "Description FS5.0 Cessna".
std::string ScreenLabel(const Field& field);

// Where a field lies in the open file now: LayoutShift is read in the same call for variant
// fields. For a pair, the first word's offset.
std::int64_t FieldOffset(const AirFile& file, const Field& field);

// Word fields (VariantWord, VariantPair, FixedWord, ColourWord), as shown on the screen:
// a pair is read from its second word, a colour as stored + 4096 (16-bit wrap-around).
std::int16_t ReadValue(const AirFile& file, const Field& field);
// Writes a shown value: a pair to its first word then its second, a colour as value - 4096.
// With a write log set on the file, both writers first read the bytes they will replace, in
// one read, and give the log what they did (air/field_write.hpp).
void WriteValue(AirFile& file, const Field& field, std::int16_t shown);

// The bytes a field covers from FieldOffset: a text's width, a word's two, a pair both words.
int Extent(const Field& field);
// What ReadValue gives of a word field, from the bytes of its extent as read there: fewer at
// the end of the file, the missing ones counting as 0.
std::int16_t ValueIn(const Field& field, std::string_view bytes);

// Text fields: read as the field's width (fewer bytes at the end of the file).
std::string ReadFieldText(const AirFile& file, const Field& field);
// Writes the text, then NUL bytes up to the field's width but never past the file's current
// end, so the field holds exactly what the box shows. A text longer than the field is a
// programming error (boxes refuse such keystrokes) and throws std::length_error.
void WriteFieldText(AirFile& file, const Field& field, std::string_view text);

std::int16_t ColourToStored(std::int16_t colour_number);
std::int16_t StoredToColour(std::int16_t stored);

}  // namespace veldanor::air
