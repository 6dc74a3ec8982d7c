#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "air/air_file.hpp"
#include "air/catalogue.hpp"

namespace veldanor::air {

// What one write of a catalogue field did to the file, kept so that it can be taken back and
// done again without reading the file: the bytes of the field's extent before and after the
// write, both from the same offset.
struct FieldWrite {
  Field field;
  std::int64_t offset = 0;
  std::string before;  // as far as the file reached
  std::string after;
  std::optional<std::int64_t> grown_from;  // the length before, when the write made it longer
};

// Where the catalogue's writes report what they replaced, once it is set on the file.
class FieldWriteLog {
 public:
  virtual void record(FieldWrite write) = 0;
  // What was kept belongs to no open file any more.
  virtual void file_closed() noexcept = 0;

 protected:
  ~FieldWriteLog() = default;
};

// Whether the field's bytes are still those that the write left (before taking it back), or
// those that taking it back left (before doing it again); when not, another program changed
// them, and writing over them would lose its change.
bool HoldsWhatWasWritten(const AirFile& file, const FieldWrite& write);
bool HoldsWhatWasTakenBack(const AirFile& file, const FieldWrite& write);

// The file's length just after the write.
std::int64_t LengthLeft(const FieldWrite& write);

// Writes the old bytes back, and cuts the file to its old length when the write had made it
// longer, but only while the file is still as long as the write left it: what another program
// added since is not cut off. False when the length was left for that reason.
bool TakeBack(AirFile& file, const FieldWrite& write);
// Writes the new bytes again, which makes the file as long as the write had made it.
void DoAgain(AirFile& file, const FieldWrite& write);

// A write in words, for a message: the field as its screen labels it, and the values it held
// before and after, taken back the other way round, as an undo changes them: a word as its
// number ("2560"), a text as its bytes without the NUL fill.
struct WriteInWords {
  std::string field;
  std::string from;
  std::string to;
  bool text = false;
  friend bool operator==(const WriteInWords&, const WriteInWords&) = default;
};
WriteInWords Describe(const FieldWrite& write, bool taken_back = false);

}  // namespace veldanor::air
