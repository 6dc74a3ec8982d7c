#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veldanor::air {

enum class Access { ReadWrite, WriteOnly, ReadOnly };

// The screens fall back to fewer rights and create a missing file; the commands of the command
// line take an existing file only, with exactly the access they ask for.
enum class OpenMode { Screens, ReadExisting, UpdateExisting };

class FieldWriteLog;  // air/field_write.hpp

// The one open aircraft file: a file descriptor and the access the open obtained, no buffer,
// no cached contents. Every operation positions itself (pread/pwrite). Failures throw
// air::Failure with the message of the failure table.
class AirFile {
 public:
  AirFile() = default;
  ~AirFile();
  AirFile(const AirFile&) = delete;
  AirFile& operator=(const AirFile&) = delete;

  // Resolved against the current directory; for the screens, a missing file is created empty.
  void open(std::string_view name, OpenMode mode = OpenMode::Screens);
  void close() noexcept;  // nothing happens when already closed
  // Closes, and throws the error that the close reports: where NFS and FUSE tell of a write
  // that failed late. The file is closed either way.
  void close_checked();
  // Flushes what was written to the disk (fsync).
  void flush();
  // Whether the name it was opened by still leads to the open file: false once another program
  // deleted it, or put another file in its place (a save by rename), when writing to it would
  // only go into a file that no one will see again. True when it cannot be told.
  bool still_at_its_name() const;
  bool is_open() const { return fd_ >= 0; }
  Access access() const { return access_; }
  // Why a file open for reading only could not be opened for writing (an errno value, such as
  // EACCES or EROFS); 0 for any other access.
  int write_refusal() const { return write_refusal_; }
  int descriptor() const { return fd_; }  // for closing from a signal handler
  // The name it was opened by, relative to the current directory of then; empty when closed.
  const std::string& name() const { return name_; }

  std::int16_t read_word(std::int64_t offset) const;
  void write_word(std::int64_t offset, std::int16_t value);
  std::string read_text(std::int64_t offset, int count) const;
  void write_text(std::int64_t offset, std::string_view text);

  // Cuts the file to the length: an undone write that had made the file longer.
  void truncate(std::int64_t length);

  // Where the catalogue's writes keep what they replace, and which hears of the closing; not
  // owned, and none unless the program sets one.
  void set_write_log(FieldWriteLog* log) { write_log_ = log; }
  FieldWriteLog* write_log() const { return write_log_; }

  std::int16_t layout_code() const;  // the word at offset 4
  int layout_shift() const;          // 3 -> 0, 4 -> 6, 5 -> 12, anything else -> 0
  std::int64_t size() const;         // the file's current length

  // Goes up at every open, write and cut: what was read from the file holds while it stays the
  // same, unless another program changed the file.
  std::uint64_t changes() const { return changes_; }

 private:
  void forget() noexcept;

  int fd_ = -1;
  int directory_ = -1;  // the directory that held the name, for looking the name up again
  std::string leaf_;    // the name's last part
  Access access_ = Access::ReadWrite;
  int write_refusal_ = 0;
  FieldWriteLog* write_log_ = nullptr;
  std::string name_;
  std::uint64_t changes_ = 0;
};

int LayoutShiftFor(std::int16_t layout_code);

// The little-endian word at the position of bytes read from the file; those past their end
// count as 0, as they do for read_word at the file's end.
std::int16_t WordIn(std::string_view bytes, std::size_t at);

}  // namespace veldanor::air
