#include "air/air_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "air/failure.hpp"
#include "air/field_write.hpp"
#include "air/file_calls.hpp"
#include "files/write_all.hpp"

namespace veldanor::air {

namespace {

enum class Step { Open, Create, Read, Write };

// The one place where an operating-system error becomes a message of the failure table:
//   EAGAIN, EWOULDBLOCK, ETXTBSY (a lease, a lock, a program being run)  "Permission denied"
//   ENOENT (seen only once the create was tried: a directory is missing),
//   ENOTDIR                                                              "Path not found"
//   EMFILE, ENFILE; ENOSPC, EDQUOT on the create (the directory is full) "Too many files"
//   ENOSPC, EDQUOT, EFBIG on a write, and every short write              "Disk full"
//   EIO                                                                  "Device I/O error"
//   anything else: EBADF (a write on a read-only handle), EISDIR, and a
//   lack of access (see LacksAccess) in all three modes                  "Path/File access error"
[[noreturn]] void Fail(int error, Step step) {
  const char* message = "Path/File access error";
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
      message = "Permission denied";
      break;
    case ENOENT:
    case ENOTDIR:
      message = "Path not found";
      break;
    case EMFILE:
    case ENFILE:
      message = "Too many files";
      break;
    case ENOSPC:
    case EDQUOT:
      message = step == Step::Write ? "Disk full" : "Too many files";
      break;
    case EFBIG:
      if (step == Step::Write) message = "Disk full";
      break;
    case EIO:
      message = "Device I/O error";
      break;
    default:  // EBADF (a write on a read-only handle, a read on a write-only one), EISDIR, ...
      break;
  }
  throw Failure{message, error};
}

bool LacksAccess(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Non-blocking so that a FIFO or a device never hangs the open; cleared again once the name
// is known to be a regular file.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int OpenOnce(const std::string& name, int mode) {
  int fd;
  do {
    fd = ::open(name.c_str(), mode | kOpenFlags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void CheckOffset(std::int64_t offset) {
  if (offset < 0) throw Failure{"Bad record number"};
}

}  // namespace

FileCalls& CurrentFileCalls() {
  static FileCalls calls;
  return calls;
}

AirFile::~AirFile() { close(); }

void AirFile::open(std::string_view name_view, OpenMode open_mode) {
  if (is_open()) throw Failure{"File already open"};
  if (name_view.empty()) throw Failure{"Bad file name or number"};
  const std::string name(name_view);

  constexpr std::pair<int, Access> kAttempts[] = {
      {O_RDWR, Access::ReadWrite}, {O_WRONLY, Access::WriteOnly}, {O_RDONLY, Access::ReadOnly}};
  bool created = false;
  int fd = -1;
  Access access = Access::ReadWrite;
  if (open_mode != OpenMode::Screens) {
    const bool read_only = open_mode == OpenMode::ReadExisting;
    fd = OpenOnce(name, read_only ? O_RDONLY : O_RDWR);
    if (fd < 0) Fail(errno, Step::Open);
    access = read_only ? Access::ReadOnly : Access::ReadWrite;
  }
  int write_refusal = 0;
  while (fd < 0) {
    int error = 0;
    for (const auto& [mode, attempt_access] : kAttempts) {
      fd = OpenOnce(name, mode);
      if (fd >= 0) {
        access = attempt_access;
        break;
      }
      error = errno;
      if (mode == O_RDWR) write_refusal = error;
      if (!LacksAccess(error)) break;
    }
    if (fd >= 0) break;
    if (error == ENOENT && !created) {
      // Created read-only: making the entry needs write access to the directory alone.
      int made;
      do {
        made = ::open(name.c_str(), O_RDONLY | O_CREAT | kOpenFlags, 0666);
      } while (made < 0 && errno == EINTR);
      if (made < 0) Fail(LacksAccess(errno) ? EACCES : errno, Step::Create);
      ::close(made);
      created = true;
      continue;
    }
    // Also a name that vanished again between its creation and the open: "Path not found".
    Fail(LacksAccess(error) ? EACCES : error, Step::Open);
  }

  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(fd);
    throw Failure{"Path/File access error", error};
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(error, Step::Open);
  }
  fd_ = fd;
  ++changes_;
  access_ = access;
  write_refusal_ = access == Access::ReadOnly ? write_refusal : 0;
  name_ = name;
  // Through the directory, so that a later change of the current directory changes nothing.
  const std::size_t slash = name.find_last_of('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  leaf_ = slash == std::string::npos ? name : name.substr(slash + 1);
  directory_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool AirFile::still_at_its_name() const {
  if (!is_open()) return true;
  struct stat open_file {};
  if (::fstat(fd_, &open_file) != 0) return true;
  if (open_file.st_nlink == 0) return false;  // deleted, under every name it had
  if (directory_ < 0) return true;
  struct stat named {};
  if (::fstatat(directory_, leaf_.c_str(), &named, 0) != 0) return errno != ENOENT;
  return named.st_dev == open_file.st_dev && named.st_ino == open_file.st_ino;
}

void AirFile::close() noexcept {
  if (fd_ < 0) return;
  // Not retried on EINTR: on Linux the descriptor is gone either way.
  CurrentFileCalls().close(fd_);
  forget();
}

void AirFile::close_checked() {
  if (fd_ < 0) return;
  const int result = CurrentFileCalls().close(fd_);
  const int error = errno;
  forget();
  // EINTR: the descriptor is gone on Linux, and what was written stays written.
  if (result != 0 && error != EINTR) Fail(error, Step::Write);
}

void AirFile::forget() noexcept {
  if (directory_ >= 0) ::close(directory_);
  directory_ = -1;
  leaf_.clear();
  fd_ = -1;
  name_.clear();
  if (write_log_ != nullptr) write_log_->file_closed();
}

void AirFile::flush() {
  if (!is_open()) throw Failure{"Bad file name or number"};
  int result;
  do {
    result = CurrentFileCalls().fsync(fd_);
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail(errno, Step::Write);
}

std::string AirFile::read_text(std::int64_t offset, int count) const {
  if (!is_open()) throw Failure{"Bad file name or number"};
  CheckOffset(offset);
  std::string bytes;
  if (count <= 0) return bytes;
  bytes.resize(static_cast<std::size_t>(count));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto at = static_cast<std::uint64_t>(offset) + done;
    if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
    const ssize_t got = CurrentFileCalls().pread(fd_, bytes.data() + done, bytes.size() - done,
                                                 static_cast<off_t>(at));
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(errno, Step::Read);
    }
    if (got == 0) break;  // the end of the file is no error
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

void AirFile::write_text(std::int64_t offset, std::string_view text) {
  if (!is_open()) throw Failure{"Bad file name or number"};
  if (text.empty()) return;
  CheckOffset(offset);
  if (static_cast<std::uint64_t>(offset) + text.size() >
      static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    Fail(EFBIG, Step::Write);
  }
  ++changes_;  // even a write that fails may have changed some bytes
  const files::WriteOutcome outcome = files::WriteAllAt(
      fd_, text.data(), text.size(), static_cast<off_t>(offset), CurrentFileCalls().pwrite);
  if (outcome.complete()) return;
  // A refusal after part of the text went out is a short write all the same: "Disk full",
  // while the command line still names the system's reason.
  if (outcome.written > 0) throw Failure{"Disk full", outcome.error};
  Fail(outcome.error, Step::Write);
}

void AirFile::truncate(std::int64_t length) {
  if (!is_open()) throw Failure{"Bad file name or number"};
  CheckOffset(length);
  ++changes_;
  int result;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail(errno, Step::Write);
}

std::int16_t AirFile::read_word(std::int64_t offset) const {
  return WordIn(read_text(offset, 2), 0);
}

std::int16_t WordIn(std::string_view bytes, std::size_t at) {
  const auto byte = [bytes](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
  };
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(at) | (byte(at + 1) << 8)));
}

void AirFile::write_word(std::int64_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  const char bytes[2] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
  write_text(offset, std::string_view(bytes, 2));
}

std::int16_t AirFile::layout_code() const { return read_word(4); }

int AirFile::layout_shift() const { return LayoutShiftFor(layout_code()); }

std::int64_t AirFile::size() const {
  if (!is_open()) throw Failure{"Bad file name or number"};
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail(errno, Step::Read);
  return static_cast<std::int64_t>(info.st_size);
}

int LayoutShiftFor(std::int16_t layout_code) {
  switch (layout_code) {
    case 4:
      return 6;
    case 5:
      return 12;
    default:  // 3, and every value no known file holds
      return 0;
  }
}

}  // namespace veldanor::air
