#include "air/field_write.hpp"

namespace veldanor::air {

namespace {

// The value as the field's screen shows it; a text without the NUL bytes that fill it.
std::string Shown(const Field& field, const std::string& bytes) {
  if (!IsText(field.kind)) return std::to_string(ValueIn(field, bytes));
  const std::size_t end = bytes.find_last_not_of('\0');
  return bytes.substr(0, end == std::string::npos ? 0 : end + 1);
}

}  // namespace

void TakeBack(AirFile& file, const FieldWrite& write) {
  file.write_text(write.offset, write.before);
  if (write.grown_from) file.truncate(*write.grown_from);
}

void DoAgain(AirFile& file, const FieldWrite& write) { file.write_text(write.offset, write.after); }

WriteInWords Describe(const FieldWrite& write, bool taken_back) {
  const std::string& from = taken_back ? write.after : write.before;
  const std::string& to = taken_back ? write.before : write.after;
  return {ScreenLabel(write.field), Shown(write.field, from), Shown(write.field, to),
          IsText(write.field.kind)};
}

}  // namespace veldanor::air
