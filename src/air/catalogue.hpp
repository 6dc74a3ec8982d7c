#pragma once

#include <array>
#include <cstdint>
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
struct PaintColour {
  std::string_view form;     // the colour form: "D9", "sp", "ca", "ce0", "cea", "lea", "le0"
  std::string_view surface;  // the label in front of the box
  Field field;
};
// clang-format off
inline constexpr std::array<PaintColour, 27> kPaintColours{{
    {"D9", "Fus/Wng/Stab", {"PaintColour DC-9 Fus/Wng/Stab", FieldKind::ColourWord, 166}},
    {"D9", "Tail Triang.", {"PaintColour DC-9 Tail Triang.", FieldKind::ColourWord, 168}},
    {"D9", "Window Strip", {"PaintColour DC-9 Window Strip", FieldKind::ColourWord, 170}},
    {"D9", "Night Window", {"PaintColour DC-9 Night Window", FieldKind::ColourWord, 174}},
    {"D9", "Gear/Nose/Ex", {"PaintColour DC-9 Gear/Nose/Ex", FieldKind::ColourWord, 176}},
    {"D9", "Engines", {"PaintColour DC-9 Engines", FieldKind::ColourWord, 180}},
    {"sp", "Wing/Stab/Fus Top", {"PaintColour Sailplane Wing/Stab/Fus Top",
                                 FieldKind::ColourWord, 166}},
    {"sp", "Canopy/Fus Bottom", {"PaintColour Sailplane Canopy/Fus Bottom",
                                 FieldKind::ColourWord, 168}},
    {"ca", "Fuselage/Wings", {"PaintColour Camel Fuselage/Wings", FieldKind::ColourWord, 166}},
    {"ca", "Top Half Eng Cowl", {"PaintColour Camel Top Half Eng Cowl", FieldKind::ColourWord,
                                 168}},
    {"ca", "Bot Half Eng Cowl", {"PaintColour Camel Bot Half Eng Cowl", FieldKind::ColourWord,
                                 170}},
    {"ce0", "Fuselage Top", {"PaintColour FS5.0 Cessna Fuselage Top", FieldKind::ColourWord,
                             172}},
    {"ce0", "Wing/Struts", {"PaintColour FS5.0 Cessna Wing/Struts", FieldKind::ColourWord, 174}},
    {"ce0", "Fus Bot/Stbs/Nose Gr", {"PaintColour FS5.0 Cessna Fus Bot/Stbs/Nose Gr",
                                     FieldKind::ColourWord, 176}},
    {"cea", "Fus Top/Prop Spinner", {"PaintColour FS5.0a Cessna Fus Top/Prop Spinner",
                                     FieldKind::ColourWord, 178}},
    {"cea", "Wing/Struts", {"PaintColour FS5.0a Cessna Wing/Struts", FieldKind::ColourWord,
                            180}},
    {"cea", "Fus Bot/Tail/Prop", {"PaintColour FS5.0a Cessna Fus Bot/Tail/Prop",
                                  FieldKind::ColourWord, 182}},
    {"lea", "Fus/Vert Stab", {"PaintColour FS5.0a Learjet Fus/Vert Stab", FieldKind::ColourWord,
                              172}},
    {"lea", "Wing/Hor St/Eng Mnts", {"PaintColour FS5.0a Learjet Wing/Hor St/Eng Mnts",
                                     FieldKind::ColourWord, 174}},
    {"lea", "Nose Cone", {"PaintColour FS5.0a Learjet Nose Cone", FieldKind::ColourWord, 176}},
    {"lea", "Side Stripe", {"PaintColour FS5.0a Learjet Side Stripe", FieldKind::ColourWord,
                            178}},
    {"lea", "Wing Tank Fins", {"PaintColour FS5.0a Learjet Wing Tank Fins",
                               FieldKind::ColourWord, 180}},
    {"le0", "Fus/Vert Stab", {"PaintColour FS5.0 Learjet Fus/Vert Stab", FieldKind::ColourWord,
                              166}},
    {"le0", "Wing/Hor St/Eng Mnts", {"PaintColour FS5.0 Learjet Wing/Hor St/Eng Mnts",
                                     FieldKind::ColourWord, 168}},
    {"le0", "Nose Cone", {"PaintColour FS5.0 Learjet Nose Cone", FieldKind::ColourWord, 170}},
    {"le0", "Side Stripe", {"PaintColour FS5.0 Learjet Side Stripe", FieldKind::ColourWord,
                            172}},
    {"le0", "Wing Tank Fins", {"PaintColour FS5.0 Learjet Wing Tank Fins",
                               FieldKind::ColourWord, 174}},
}};
// clang-format on
// The colour entry of a form and surface; throws std::out_of_range for an unknown pair.
const Field& PaintColourField(std::string_view form, std::string_view surface);
// A colour form's entries, in the order of its rows on the screen; empty for an unknown form.
std::span<const PaintColour> FormPaintColours(std::string_view form);

// PlaneDescription, 256 bytes at an absolute offset by BasePlane.
inline constexpr int kDescriptionWidth = 256;
struct PlaneDescription {
  BasePlane plane;
  std::string_view form;  // its editor: "ce50", "ce5a", ...
  Field field;
};
// clang-format off
inline constexpr std::array<PlaneDescription, 10> kPlaneDescriptions{{
    {BasePlane::Fs50Cessna, "ce50", {"PlaneDescription FS5.0 Cessna", FieldKind::FixedText, 2171, 0, 256}},
    {BasePlane::Fs50aCessna, "ce5a", {"PlaneDescription FS5.0a Cessna", FieldKind::FixedText, 2281, 0, 256}},
    {BasePlane::Fs50Learjet, "le50", {"PlaneDescription FS5.0 Learjet", FieldKind::FixedText, 1861, 0, 256}},
    {BasePlane::Fs50aLearjet, "le5a", {"PlaneDescription FS5.0a Learjet", FieldKind::FixedText, 1971, 0, 256}},
    {BasePlane::Fs50Dc9, "dc50", {"PlaneDescription FS5.0 DC-9", FieldKind::FixedText, 1861, 0, 256}},
    {BasePlane::Fs50aDc9, "dc5a", {"PlaneDescription FS5.0a DC-9", FieldKind::FixedText, 1965, 0, 256}},
    {BasePlane::Fs50Sailplane, "sa50", {"PlaneDescription FS5.0 Sailplane", FieldKind::FixedText, 1619, 0, 256}},
    {BasePlane::Fs50aSailplane, "sa5a", {"PlaneDescription FS5.0a Sailplane", FieldKind::FixedText, 1723, 0, 256}},
    {BasePlane::Fs50Camel, "so50", {"PlaneDescription FS5.0 Camel", FieldKind::FixedText, 2165, 0, 256}},
    {BasePlane::Fs50aCamel, "so5a", {"PlaneDescription FS5.0a Camel", FieldKind::FixedText, 2269, 0, 256}},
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

// The planes each colour form serves: one DC-9, Sailplane and Camel form serves both simulator
// versions.
struct ColourFormPlane {
  std::string_view form;
  BasePlane plane;
};
inline constexpr std::array<ColourFormPlane, 10> kColourFormPlanes{{
    {"D9", BasePlane::Fs50Dc9},
    {"D9", BasePlane::Fs50aDc9},
    {"sp", BasePlane::Fs50Sailplane},
    {"sp", BasePlane::Fs50aSailplane},
    {"ca", BasePlane::Fs50Camel},
    {"ca", BasePlane::Fs50aCamel},
    {"ce0", BasePlane::Fs50Cessna},
    {"cea", BasePlane::Fs50aCessna},
    {"le0", BasePlane::Fs50Learjet},
    {"lea", BasePlane::Fs50aLearjet},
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
