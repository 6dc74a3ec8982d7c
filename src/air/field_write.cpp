#include "air/field_write.hpp"

#include <algorithm>

namespace veldanor::air {

namespace {

// The value as the field's screen shows it; a text without the NUL bytes that fill it.
std::string Shown(const Field& field, const std::string& bytes) {
  if (!IsText(field.kind)) return std::to_string(ValueIn(field, bytes));
  const std::size_t end = bytes.find_last_not_of('\0');
  return bytes.substr(0, end == std::string::npos ? 0 : end + 1);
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

WriteInWords Describe(const FieldWrite& write, bool taken_back) {
  const std::string& from = taken_back ? write.after : write.before;
  const std::string& to = taken_back ? write.before : write.after;
  return {ScreenLabel(write.field), Shown(write.field, from), Shown(write.field, to),
          IsText(write.field.kind)};
}

}  // namespace veldanor::air
