#include "air/field_write.hpp"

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

void TakeBack(AirFile& file, const FieldWrite& write) {
  file.write_text(write.offset, write.before);
  if (write.grown_from) file.truncate(*write.grown_from);
}

void DoAgain(AirFile& file, const FieldWrite& write) { file.write_text(write.offset, write.after); }

std::string Describe(const FieldWrite& write, bool taken_back) {
  const std::string& from = taken_back ? write.after : write.before;
  const std::string& to = taken_back ? write.before : write.after;
  return Title(write.field.name) + " " + Shown(write.field, from) + " -> " + Shown(write.field, to);
}

}  // namespace veldanor::air
