/*
 * Turns the catalogue's field descriptions into reads and writes at byte positions of the open
 * aircraft file. A caller takes a Field, directly or through the lookups by plane; ReadValue and
 * WriteValue serve the word kinds, ReadFieldText and WriteFieldText the texts. The field's kind
 * decides whether the file's layout shift is added, whether two words are involved and whether a
 * colour is converted. When the file has a write log and may be read, both writers keep to one
 * order: save the old bytes, write, then hand the record to the log. The tables are built at
 * compile time, and no function here keeps state between calls.
 */
#include "air/catalogue.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "air/field_write.hpp"

namespace veldanor::air {

namespace {

// The flight values, thrust and horsepower; the colours follow them in the list.
constexpr std::array kFlightAndEngineFields{kEngineCount,
                                            kOverspeedWarning,
                                            kMainTankCapacity,
                                            kAuxTankCapacity,
                                            kDryWeight,
                                            kGearType,
                                            kWingArea,
                                            kCrashResistance,
                                            kFlapsDrag,
                                            kGearDrag,
                                            kFlapsLift,
                                            kSpoilerDrag,
                                            kRollRate,
                                            kPitchRate,
                                            kYawRate,
                                            kThrustFs50LearDc9,
                                            kThrustFs50aLear,
                                            kThrustFs50aDc9,
                                            kHorsepowerFs50Cessna,
                                            kHorsepowerFs50aCessna,
                                            kHorsepowerFs50Camel,
                                            kHorsepowerFs50aCamel};

// The size is the sum of the two source tables, so a colour added to kPaintColours lands here by
// itself, while a new flight or engine word must also be entered in kFlightAndEngineFields.
constexpr std::array<Field, kFlightAndEngineFields.size() + kPaintColours.size()> MakeWordFields() {
  std::array<Field, kFlightAndEngineFields.size() + kPaintColours.size()> fields{};
  std::size_t next = 0;
  for (const Field& field : kFlightAndEngineFields) fields[next++] = field;
  for (const PaintColour& paint : kPaintColours) fields[next++] = paint.field;
  return fields;
}

constexpr std::array<Field, 2 + kPlaneDescriptions.size()> MakeTextFields() {
  // The 2 in the size and in the index below stands for the two shifting texts named here; a third
  // one would have to raise it in all three places, or the loop would overwrite it.
  std::array<Field, 2 + kPlaneDescriptions.size()> fields{kPlaneName, kReferenceFile};
  for (std::size_t i = 0; i < kPlaneDescriptions.size(); ++i) {
    fields[2 + i] = kPlaneDescriptions[i].field;
  }
  return fields;
}

// Both tables have static storage, so the spans that AllWordFields and AllTextFields hand out stay
// valid for the whole run.
constexpr auto kWordFields = MakeWordFields();
constexpr auto kTextFields = MakeTextFields();

// Each plane's entries stand together in the table, so that one run of it is all its colours.
constexpr bool EachPlaneInOneRun() {
  for (std::size_t first = 0; first < kPaintColours.size(); ++first) {
    for (std::size_t later = first + 1; later < kPaintColours.size(); ++later) {
      const PlaneSet planes = kPaintColours[first].planes;
      // An equal set whose direct predecessor differs means that the run was broken: with the sets
      // A, B, A, the third entry equals the first but follows B, so the result is false.
      if (kPaintColours[later].planes == planes && !(kPaintColours[later - 1].planes == planes))
        return false;
    }
  }
  return true;
}
// PlanePaintColours stops at the first entry that is not the plane's, so a split run would
// silently lose colours; the build fails instead.
static_assert(EachPlaneInOneRun());

// The log of the file when its writes are to be kept: a file that may only be written cannot
// tell what a write replaces, and is written as if it had none.
FieldWriteLog* KeepingLog(const AirFile& file) {
  return file.access() == Access::WriteOnly ? nullptr : file.write_log();
}

// What writing the stored word at the offsets will replace: the bytes from the first word to
// the end of the last, read with one pread before the write, and the same bytes after it.
FieldWrite KeepWords(const AirFile& file, const Field& field, std::span<const std::int64_t> at,
                     std::int16_t stored) {
  // The lowest and highest offsets are searched for, so the order of the words does not matter.
  // The main tanks with a shift of 6 lie at 228 and 230, which gives an extent of 4 bytes. The
  // span must not be empty, since both iterators are dereferenced.
  const auto [low, high] = std::minmax_element(at.begin(), at.end());
  const auto extent = static_cast<std::size_t>(*high + 2 - *low);
  FieldWrite kept{field, *low, file.read_text(*low, static_cast<int>(extent)), {}, {}};
  // A short read: the file ends before the last word's end, so the write makes it longer.
  if (kept.before.size() < extent) kept.grown_from = file.size();
  // Starting from the old bytes leaves anything between two words as it was; bytes that the file
  // did not have yet begin as NUL.
  kept.after = kept.before;
  kept.after.resize(extent, '\0');
  const auto bits = static_cast<std::uint16_t>(stored);
  for (const std::int64_t offset : at) {
    const auto i = static_cast<std::size_t>(offset - *low);
    // Low byte first, the order in which WordIn takes a word apart: a stored 0xF005 becomes the
    // bytes 05 F0.
    kept.after[i] = static_cast<char>(bits & 0xFF);
    kept.after[i + 1] = static_cast<char>(bits >> 8);
  }
  return kept;
}

}  // namespace

bool IsVariant(FieldKind kind) {
  return kind == FieldKind::VariantWord || kind == FieldKind::VariantPair ||
         kind == FieldKind::VariantText;
}

bool IsText(FieldKind kind) {
  return kind == FieldKind::VariantText || kind == FieldKind::FixedText;
}

const Field& PaintColourField(BasePlane plane, std::string_view surface) {
  const auto found = std::find_if(kPaintColours.begin(), kPaintColours.end(), [&](const auto& c) {
    // Both parts must match, as neither is unique: "Wing/Struts" belongs to two Cessnas, and a
    // plane has several surfaces. The reference returned points into the constant table and does
    // not expire.
    return c.planes.contains(plane) && c.surface == surface;
  });
  if (found == kPaintColours.end()) {
    throw std::out_of_range("no paint colour " + std::string(surface) + " of plane " +
                            std::to_string(static_cast<int>(plane)));
  }
  return found->field;
}

std::span<const PaintColour> PlanePaintColours(BasePlane plane) {
  const auto of_plane = [&](const PaintColour& paint) { return paint.planes.contains(plane); };
  const auto first = std::find_if(kPaintColours.begin(), kPaintColours.end(), of_plane);
  // The search for the end starts at the run's first entry. For a plane without entries both
  // iterators are the table's end, and the span is empty.
  const auto end = std::find_if_not(first, kPaintColours.end(), of_plane);
  return {first, end};
}

const Field& DescriptionField(BasePlane plane) {
  const auto found =
      std::find_if(kPlaneDescriptions.begin(), kPlaneDescriptions.end(),
                   [&](const auto& description) { return description.plane == plane; });
  if (found == kPlaneDescriptions.end()) throw std::out_of_range("no description");
  return found->field;
}

// Matches by name rather than by offset, because fields of different planes share offsets: 166 is
// a colour of the DC-9, the Sailplane, the Camel and the FS5.0 Learjet.
std::string ScreenLabel(const Field& field) {
  struct Label {
    std::string_view name, label;
  };
  // As the boxes' labels read, without their units; thrust and horsepower by their rows.
  static constexpr Label kLabels[] = {
      {kEngineCount.name, "Number of Engines"},
      {kOverspeedWarning.name, "Overspeed Warning"},
      {kMainTankCapacity.name, "Main Tanks"},
      {kAuxTankCapacity.name, "Aux Tanks"},
      {kDryWeight.name, "Dry Weight"},
      {kGearType.name, "Landing Gear"},
      {kWingArea.name, "Wing Area"},
      {kCrashResistance.name, "Crash Resistance"},
      {kFlapsDrag.name, "Flaps Drag"},
      {kGearDrag.name, "Gear Drag"},
      {kFlapsLift.name, "Flaps Lift"},
      {kSpoilerDrag.name, "Spoiler Drag"},
      {kRollRate.name, "Roll Rate"},
      {kPitchRate.name, "Pitch Rate"},
      {kYawRate.name, "Yaw Rate"},
      {kPlaneName.name, "Plane Name"},
      {kReferenceFile.name, "Reference File"},
      {kThrustFs50LearDc9.name, "Thrust FS5.0 Lear/DC-9"},
      {kThrustFs50aLear.name, "Thrust FS5.0a Lear"},
      {kThrustFs50aDc9.name, "Thrust FS5.0a DC-9"},
      {kHorsepowerFs50Cessna.name, "Horsepower FS5.0 Cessna"},
      {kHorsepowerFs50aCessna.name, "Horsepower FS5.0a Cessna"},
      {kHorsepowerFs50Camel.name, "Horsepower FS5.0 Camel"},
      {kHorsepowerFs50aCamel.name, "Horsepower FS5.0a Camel"},
  };
  for (const Label& label : kLabels)
    if (label.name == field.name) return std::string(label.label);
  // The colours and descriptions are named by their plane (and surface) after a word.
  for (const auto& [word, label] :
       {std::pair<std::string_view, std::string_view>{"PaintColour ", "Colour "},
        {"PlaneDescription ", "Description "}}) {
    // The prefix includes its trailing space, so "PaintColour DC-9 Engines" loses 12 characters
    // and becomes "Colour DC-9 Engines".
    if (field.name.starts_with(word))
      return std::string(label) + std::string(field.name.substr(word.size()));
  }
  // A field that no rule covers still gets a usable label, its catalogue name.
  return std::string(field.name);
}

std::span<const Field> AllWordFields() { return kWordFields; }
std::span<const Field> AllTextFields() { return kTextFields; }

std::int64_t FieldOffset(const AirFile& file, const Field& field) {
  // With layout code 4 the shift is 6, so the engine count listed at 234 lies at 240; absolute
  // fields skip the shift altogether.
  return IsVariant(field.kind) ? field.offset + file.layout_shift() : field.offset;
}

// For a pair this runs from the first word to the end of the second: 224 - 222 + 2 = 4 bytes for
// the main tanks.
int Extent(const Field& field) {
  return field.kind == FieldKind::VariantPair ? field.second_offset - field.offset + 2
                                              : field.width;
}

// Has to stay in step with ReadValue, kind by kind. Positions here count from the start of the
// field's extent, so the layout shift plays no part.
std::int16_t ValueIn(const Field& field, std::string_view bytes) {
  switch (field.kind) {
    case FieldKind::VariantWord:
    case FieldKind::FixedWord:
      return WordIn(bytes, 0);
    case FieldKind::VariantPair:
      // The second word again, as in ReadValue: for the main tanks it starts at byte 2 of the
      // extent.
      return WordIn(bytes, static_cast<std::size_t>(field.second_offset - field.offset));
    case FieldKind::ColourWord:
      return StoredToColour(WordIn(bytes, 0));
    case FieldKind::VariantText:
    case FieldKind::FixedText:
      break;
  }
  throw std::invalid_argument("not a word field: " + std::string(field.name));
}

std::int16_t ReadValue(const AirFile& file, const Field& field) {
  switch (field.kind) {
    case FieldKind::VariantWord:
    case FieldKind::FixedWord:
      return file.read_word(FieldOffset(file, field));
    case FieldKind::VariantPair:
      // The two words are meant to agree; when they do not, the second one is shown.
      return file.read_word(field.second_offset + file.layout_shift());
    case FieldKind::ColourWord:
      return StoredToColour(file.read_word(field.offset));
    case FieldKind::VariantText:
    case FieldKind::FixedText:
      break;
  }
  // Reached by the text kinds and by a kind outside the enumeration, since the switch has no
  // default.
  throw std::invalid_argument("not a word field: " + std::string(field.name));
}

void WriteValue(AirFile& file, const Field& field, std::int16_t shown) {
  std::int64_t offsets[2] = {0, 0};
  std::size_t words = 1;
  std::int16_t stored = shown;
  switch (field.kind) {
    case FieldKind::VariantWord:
    case FieldKind::FixedWord:
      offsets[0] = FieldOffset(file, field);
      break;
    case FieldKind::VariantPair: {
      // Read once, so that both words of the pair move by the same amount.
      const int shift = file.layout_shift();
      offsets[0] = field.offset + shift;
      offsets[1] = field.second_offset + shift;
      words = 2;
      break;
    }
    case FieldKind::ColourWord:
      offsets[0] = field.offset;
      // Converted before anything is kept or written, so the log's bytes and the file's hold the
      // same stored form.
      stored = ColourToStored(shown);
      break;
    case FieldKind::VariantText:
    case FieldKind::FixedText:
      throw std::invalid_argument("not a word field: " + std::string(field.name));
  }
  // Only the offsets in use are passed on; for a single word the second slot is still 0, and
  // writing it would hit the start of the file.
  const std::span<const std::int64_t> at(offsets, words);
  FieldWriteLog* log = KeepingLog(file);
  std::optional<FieldWrite> kept;
  // Has to come before the loop below, which overwrites the bytes that are saved here.
  if (log != nullptr) kept = KeepWords(file, field, at, stored);
  for (const std::int64_t offset : at) file.write_word(offset, stored);
  // Reached only when every write has returned; a Failure thrown by one leaves the function before
  // the log hears of it.
  if (kept) log->record(std::move(*kept));
}

std::string ReadFieldText(const AirFile& file, const Field& field) {
  if (!IsText(field.kind))
    throw std::invalid_argument("not a text field: " + std::string(field.name));
  return file.read_text(FieldOffset(file, field), field.width);
}

void WriteFieldText(AirFile& file, const Field& field, std::string_view text) {
  if (!IsText(field.kind))
    throw std::invalid_argument("not a text field: " + std::string(field.name));
  // Counted in bytes and checked before the file is touched, so a refused text changes nothing.
  if (text.size() > static_cast<std::size_t>(field.width)) {
    throw std::length_error("text longer than " + std::string(field.name));
  }
  const std::int64_t offset = FieldOffset(file, field);
  FieldWriteLog* log = KeepingLog(file);
  std::optional<FieldWrite> kept;
  if (log != nullptr) {
    kept = FieldWrite{field, offset, file.read_text(offset, field.width), std::string(text), {}};
    // A short read: the file ends inside the field or before it.
    if (kept->before.size() < static_cast<std::size_t>(field.width)) {
      // The length must be taken before the write. For a description at 2171 in a file of 2180
      // bytes, a text of 20 bytes ends at 2191, so grown_from becomes 2180.
      const std::int64_t length = file.size();
      // An empty text at the end writes nothing, so it makes the file no longer.
      if (!text.empty() && offset + static_cast<std::int64_t>(text.size()) > length)
        kept->grown_from = length;
    }
  }
  file.write_text(offset, text);
  // The fill stops at the file's end: a short file is not grown by a field it never held.
  const std::int64_t fill_from = offset + static_cast<std::int64_t>(text.size());
  // The size is asked again after the text went in, as that may have moved the end. "Cessna" as
  // plane name at 72 fills from 78 to 102, which is 24 NUL bytes, if the file reaches that far.
  const std::int64_t fill_to = std::min<std::int64_t>(offset + field.width, file.size());
  // The difference is 0 when the text fills the field, and negative when an empty text meets a
  // file that ends before the field; cast to size_t, a negative one would be a huge length.
  if (fill_to > fill_from) {
    const std::string fill(static_cast<std::size_t>(fill_to - fill_from), '\0');
    file.write_text(fill_from, fill);
    // So far the record held the text alone; with the fill it holds all the bytes that were
    // written.
    if (kept) kept->after += fill;
  }
  if (kept) log->record(std::move(*kept));
}

// In unsigned arithmetic, so that the 16-bit wrap-around is well defined.
std::int16_t ColourToStored(std::int16_t colour_number) {
  // Colour 5 gives 5 - 4096, which wraps to 61445 (0xF005) and is -4091 as a signed word.
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint16_t>(colour_number) - 4096u));
}

std::int16_t StoredToColour(std::int16_t stored) {
  // The exact inverse: 61445 + 4096 = 65541, which wraps back to 5. Every 16-bit value survives
  // the round trip.
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint16_t>(stored) + 4096u));
}

}  // namespace veldanor::air
