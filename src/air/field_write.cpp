#include "air/field_write.hpp"

#include <algorithm>
#include <cctype>

namespace veldanor::air {

namespace {

// "DryWeight" -> "Dry Weight", "PaintColour DC-9 Engines" -> "Paint Colour DC-9 Engines".
std::string Title(std::string_view name) {
  std::string title;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto ch = static_cast<unsigned char>(name[i]);
    if (i > 0 && std::isupper(ch) && std::islower(static_cast<unsigned char>(name[i - 1])))
      title += ' ';
    title += name[i];
  }
  return title;
}

// The value as the field's screen shows it.
std::string Shown(const Field& field, const std::string& bytes) {
  if (!IsText(field.kind)) return std::to_string(ValueIn(field, bytes));
  // The NUL bytes that fill a shorter text are no part of it.
  const std::size_t end = bytes.find_last_not_of('\0');
  // Not "\"" + substr, which GCC 12 at -O2 takes for an overlapping copy (-Wrestrict).
  std::string shown = "\"";
  shown.append(bytes, 0, end == std::string::npos ? 0 : end + 1);
  shown += '"';
  return shown;
}

}  // namespace

// The new bytes are never fewer than the old: a shorter text is filled up to the file's end.
bool HoldsWhatWasWritten(const AirFile& file, const FieldWrite& write) {
  return file.read_text(write.offset, static_cast<int>(write.after.size())) == write.after;
}

// Read as far as the new bytes reach, so that a file made longer again since is noticed too.
bool HoldsWhatWasTakenBack(const AirFile& file, const FieldWrite& write) {
  return file.read_text(write.offset, static_cast<int>(write.after.size())) == write.before;
}

std::int64_t LengthLeft(const FieldWrite& write) {
  const std::int64_t end = write.offset + static_cast<std::int64_t>(write.after.size());
  return write.grown_from ? std::max(*write.grown_from, end) : end;
}

bool TakeBack(AirFile& file, const FieldWrite& write) {
  file.write_text(write.offset, write.before);
  if (!write.grown_from) return true;
  if (file.size() != LengthLeft(write)) return false;
  file.truncate(*write.grown_from);
  return true;
}

void DoAgain(AirFile& file, const FieldWrite& write) { file.write_text(write.offset, write.after); }

std::string Describe(const FieldWrite& write, bool taken_back) {
  const std::string& from = taken_back ? write.after : write.before;
  const std::string& to = taken_back ? write.before : write.after;
  return Title(write.field.name) + " " + Shown(write.field, from) + " -> " + Shown(write.field, to);
}

}  // namespace veldanor::air
