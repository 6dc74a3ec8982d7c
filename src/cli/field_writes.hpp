#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "air/air_file.hpp"
#include "air/catalogue.hpp"
#include "cli/commands.hpp"

namespace veldanor::cli {

// One field that a writing command gives new bytes: the field, the name its messages call it
// by ("engine-count"), and the bytes of its whole extent (air::Extent) from its offset.
struct FieldBytes {
  std::string name;
  air::Field field;
  std::string bytes;
};

// The bytes that typing the value into the field's box writes: a word's two, a pair's four
// (the same word twice), a colour as stored (the number less 4096).
std::string WordFieldBytes(const air::Field& field, std::int16_t shown);
// A text followed by NUL bytes up to the field's width; the text must fit.
std::string TextFieldBytes(const air::Field& field, std::string_view text);

// What became of a list of field writes.
struct FieldWritesResult {
  enum class Outcome {
    Written,    // every field holds its new bytes, flushed to the disk, and the close was clean
    Untouched,  // nothing was written: a field ends past the file's end, or a read failed
    Failed,     // a write, the flush or the close failed; `reason` says what was put back
  };
  Outcome outcome = Outcome::Written;
  std::string reason;  // empty when written: "writing dry-weight: Input/output error; ..."
};

// Writes every field or none. First, before any write, it reads the layout word once, finds
// each field's offset, refuses a field that ends past the file's end (so no write makes a file
// longer: "the file ends at byte 33, before engine-count") and reads the bytes each will
// replace. Then, with every signal held back so that none ends the process between two writes,
// it writes them in their order and flushes the file (fsync). A write or a flush that fails
// puts back what was replaced and flushes again; when that fails too, the reason names each
// field that still holds new bytes, as read back. Last it closes the file and checks the
// close. A file size limit fails the write with "File too large" (SIGXFSZ is ignored from the
// first write on, for the rest of the process). The file must be open for reading and writing;
// it is closed on return, whatever the outcome. Fields may overlap and repeat: each one's
// replaced bytes are read from the file as it was before the first write.
FieldWritesResult WriteAllOrNothing(air::AirFile& file, const std::vector<FieldBytes>& writes);

// WriteAllOrNothing, reported as the writing commands report: nothing when written, else
// "veldanor: FILE: reason" on standard error. Returns kSuccess, kTrouble when nothing was
// written, or kFailed.
int WriteFields(air::AirFile& file, const std::string& file_name,
                const std::vector<FieldBytes>& writes, const Output& io);

}  // namespace veldanor::cli
