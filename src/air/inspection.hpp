#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "air/air_file.hpp"
#include "air/catalogue.hpp"
#include "air/field_names.hpp"

namespace veldanor::air {

// The values the screens' captions offer: the landing gear's "0=fixed gear" and
// "256=retractable", and the colour legend's 1 to 12.
inline constexpr std::array<std::int16_t, 2> kGearTypes{0, 256};
inline constexpr int kFirstLegendColour = 1;
inline constexpr int kLastLegendColour = 12;

// A file's bytes from its start as far as the catalogue reaches, read in one call, and the
// fields read from them at the file's own layout: what many files at once are read through.
class FileImage {
 public:
  explicit FileImage(std::string bytes) : bytes_(std::move(bytes)) {}
  // One read of the catalogue's reach; a shorter file gives fewer bytes.
  static FileImage Read(const AirFile& file);

  std::int16_t layout_code() const { return WordIn(bytes_, 4); }
  // As FieldOffset of the open file would give it.
  std::int64_t offset(const Field& field) const;
  // The bytes of the field's extent there: fewer, or none, where the file ends first.
  std::string_view extent(const Field& field) const;
  // Whether the file holds the field's last byte.
  bool reaches(const Field& field) const;
  std::string_view bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The bytes from the file's start that hold every field of the catalogue at any layout.
std::int64_t CatalogueReach();

// A text field's bytes without the NUL bytes that fill its end: its text as the box shows it.
std::string_view BeforeNulRoom(std::string_view bytes);

// The base-plane hint. The file never says which stock plane it was made from, but each stock
// plane's description lies at an offset of its own, and a description is text where the
// other planes have numbers. A plane is named when its description begins, exactly at its
// offset, with readable text: the byte before the offset is no printable ASCII character
// (0x20 to 0x7E), so that the middle of a longer text does not count; the first byte is an
// ASCII letter or digit; and the next bytes are printable up to kReadableRun of them, or up
// to a NUL byte after kShortestText. The planes in the catalogue's order; none: unknown.
inline constexpr int kReadableRun = 8;
inline constexpr int kShortestText = 3;
std::vector<BasePlane> LooksMadeFrom(const FileImage& image);

// Whether the field is one that every plane has, or is named for one of the planes.
bool IsOfPlanes(const NamedField& named, const std::vector<BasePlane>& planes);

// One thing wrong with a file: the field (its command-line name, or "layout-code") and what.
struct Problem {
  std::string name;
  std::string what;  // raw bytes where it quotes the file
  friend bool operator==(const Problem&, const Problem&) = default;
};

// Everything wrong with the file, in the catalogue's order. `file_name` is the file's own
// name, without its directory, which the reference file should give. The fields of the stock
// planes count only for the planes the file looks made from, since the other planes' offsets
// hold other data, and the colours only when it looks made from exactly one.
std::vector<Problem> Problems(const FileImage& image, std::string_view file_name);

}  // namespace veldanor::air
