/*
 * Checks an air file for values that contradict each other or the catalogue, and returns them as
 * messages tied to field names. FileImage::Read takes one copy of the file's start, long enough
 * for every named field at the largest layout shift, and the checks work on that copy alone.
 * Problems first looks at the layout code, then uses LooksMadeFrom to judge which stock planes the
 * file resembles, and finally walks NamedFields, passing over names that belong to other planes.
 * Field positions come from FileImage::offset, so the layout shift is applied in one place.
 */
#include "air/inspection.hpp"

#include <algorithm>
#include <cctype>

namespace veldanor::air {

namespace {

// CatalogueReach relies on this being no smaller than any shift LayoutShiftFor returns; otherwise
// the image could stop short of a field that the file does hold.
constexpr int kLargestShift = 12;  // LayoutCode 5

bool Printable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

char FoldAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldAscii(x) == FoldAscii(y);
         });
}

std::string HexByte(unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

// Decides whether a text begins exactly at the offset. Bytes past the end read as 0, so an offset
// outside the image fails the letter-or-digit test.
bool ReadsAsText(std::string_view bytes, std::int64_t offset) {
  const auto at = static_cast<std::size_t>(offset);
  const auto byte = [bytes](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : static_cast<unsigned char>(0);
  };
  // A printable byte just before means the offset falls inside a longer text, not at its start.
  if (at > 0 && Printable(byte(at - 1))) return false;
  if (!std::isalnum(static_cast<int>(byte(at)))) return false;
  int run = 1;
  while (run < kReadableRun && at + run < bytes.size() && Printable(byte(at + run))) ++run;
  // A run of kReadableRun characters is enough by itself. A shorter one needs a NUL actually
  // present after it, so a short text cut off by the end of the image does not count.
  return run == kReadableRun ||
         (run >= kShortestText && at + run < bytes.size() && byte(at + run) == 0);
}

void CheckText(const NamedField& named, std::string_view bytes, std::vector<Problem>& found) {
  const std::string_view text = BeforeNulRoom(bytes);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up are accepted. A NUL between characters is reported: "AB", NUL, "C" and
    // then NULs gives 0x00 at byte 2. Only the first such byte is reported per field.
    if (byte < 0x20 || byte == 0x7F) {
      found.push_back({named.name, "a control byte " + HexByte(byte) + " at byte " +
                                       std::to_string(i) + " of its text, before its NUL room"});
      return;
    }
  }
}

}  // namespace

// Strips only the NULs at the end and keeps those between characters; bytes that are all NUL give
// an empty view. The result points into the caller's bytes.
std::string_view BeforeNulRoom(std::string_view bytes) {
  const std::size_t end = bytes.find_last_not_of('\0');
  return bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

FileImage FileImage::Read(const AirFile& file) {
  // Reading from offset 0 makes an index into the image equal to the offset in the file.
  return FileImage(file.read_text(0, static_cast<int>(CatalogueReach())));
}

// Only variant kinds move with the layout code; every other field stays at its catalogue offset.
std::int64_t FileImage::offset(const Field& field) const {
  return field.offset + (IsVariant(field.kind) ? LayoutShiftFor(layout_code()) : 0);
}

// The view is cut at the end of the image, so a 4-byte field with 2 bytes left gives 2. It points
// into the image and must not outlive it.
std::string_view FileImage::extent(const Field& field) const {
  const auto at = static_cast<std::size_t>(offset(field));
  if (at >= bytes_.size()) return {};
  return std::string_view(bytes_).substr(at, static_cast<std::size_t>(Extent(field)));
}

// A field that ends exactly at the last byte is reached: offset 10 with extent 2 needs 12 bytes.
bool FileImage::reaches(const Field& field) const {
  return offset(field) + Extent(field) <= static_cast<std::int64_t>(bytes_.size());
}

std::int64_t CatalogueReach() {
  static const std::int64_t reach = [] {
    std::int64_t end = 0;
    for (const NamedField& named : NamedFields()) {
      const Field& field = named.field;
      // The layout code is not known until the file has been read, so variant fields are counted
      // at the largest shift.
      end = std::max<std::int64_t>(
          end, field.offset + (IsVariant(field.kind) ? kLargestShift : 0) + Extent(field));
    }
    return end;
  }();
  return reach;
}

// Tests the name's ending, not named.planes, which may also list planes that share the bytes. With
// no likely planes, only fields common to every plane pass.
bool IsOfPlanes(const NamedField& named, const std::vector<BasePlane>& planes) {
  if (named.planes.empty()) return true;
  return std::any_of(planes.begin(), planes.end(), [&named](BasePlane plane) {
    return named.name.ends_with(":" + PlaneName(plane));
  });
}

// The result may be empty or hold several planes, since each description's place is tested
// independently.
std::vector<BasePlane> LooksMadeFrom(const FileImage& image) {
  std::vector<BasePlane> planes;
  for (const PlaneDescription& description : kPlaneDescriptions) {
    if (ReadsAsText(image.bytes(), image.offset(description.field))) {
      planes.push_back(description.plane);
    }
  }
  return planes;
}

std::vector<Problem> Problems(const FileImage& image, std::string_view file_name) {
  std::vector<Problem> found;
  const std::int16_t code = image.layout_code();
  if (code != 3 && code != 4 && code != 5) {
    found.push_back({"layout-code",
                     std::to_string(code) + " is not 3, 4 or 5 (its fields are read at shift 0)"});
  }
  const std::vector<BasePlane> planes = LooksMadeFrom(image);
  const auto size = static_cast<std::int64_t>(image.bytes().size());
  for (const NamedField& named : NamedFields()) {
    if (!IsOfPlanes(named, planes)) continue;
    const Field& field = named.field;
    if (!image.reaches(field)) {
      found.push_back({named.name, "the file ends after " + std::to_string(size) +
                                       " bytes, before the field's last byte at offset " +
                                       std::to_string(image.offset(field) + Extent(field) - 1)});
    }
    const std::string_view bytes = image.extent(field);
    if (field.kind == FieldKind::VariantPair) {
      const std::int16_t first = WordIn(bytes, 0);
      const std::int16_t second = WordIn(bytes, 2);
      if (first != second) {
        found.push_back({named.name, "its two words differ: " + std::to_string(first) + " and " +
                                         std::to_string(second) +
                                         " (the screens show the second)"});
      }
    }
    if (field.name == kPlaneName.name || field.name == kReferenceFile.name) {
      CheckText(named, bytes, found);
    }
    if (field.name == kReferenceFile.name) {
      // The reference ends at its first NUL, whatever follows, and is compared with the whole of
      // file_name, so a directory in file_name would make them differ.
      const std::string_view reference = bytes.substr(0, bytes.find('\0'));
      if (!SameIgnoringCase(reference, file_name)) {
        found.push_back({named.name, "\"" + std::string(reference) +
                                         "\" is not the file's own name, " +
                                         std::string(file_name)});
      }
    }
    if (field.name == kGearType.name) {
      const std::int16_t gear = ValueIn(field, bytes);
      if (std::find(kGearTypes.begin(), kGearTypes.end(), gear) == kGearTypes.end()) {
        found.push_back({named.name, std::to_string(gear) + " is neither 0 (fixed gear) nor "
                                                            "256 (retractable)"});
      }
    }
    // The colour forms of several planes cover the same words with other surfaces, so a colour
    // is held to the legend only where the file looks made from one plane alone.
    if (field.kind == FieldKind::ColourWord && planes.size() == 1) {
      const std::int16_t colour = ValueIn(field, bytes);
      // Both ends of the legend are allowed values.
      if (colour < kFirstLegendColour || colour > kLastLegendColour) {
        found.push_back({named.name, std::to_string(colour) + " is outside the legend's " +
                                         std::to_string(kFirstLegendColour) + " to " +
                                         std::to_string(kLastLegendColour)});
      }
    }
  }
  return found;
}

}  // namespace veldanor::air
