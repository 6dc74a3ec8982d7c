#include "files/backup.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "files/listing.hpp"
#include "files/names.hpp"
#include "files/signals_held.hpp"

namespace veldanor::files {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// What one copy_file_range may move: large, since the kernel moves it without the program.
constexpr off_t kKernelChunk = 16 * 1024 * 1024;

// Closes a descriptor on every way out of a copy.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now, for the error that close itself can report (a late write error on some file
  // systems).
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

// The temporary copy being made, where a signal that ends the program can find it: its
// directory and name in storage of their own, valid while `pending` is set.
struct UnfinishedCopy {
  volatile std::sig_atomic_t pending = 0;
  int dir = -1;
  char name[32] = {};
};
UnfinishedCopy g_unfinished;

// The temporary copy until it has been renamed into place; removed on any failure before,
// and by RemoveUnfinishedCopy when a signal ends the program first.
class TemporaryCopy {
 public:
  explicit TemporaryCopy(int dir) : dir_(dir) {}
  ~TemporaryCopy() {
    file.reset();
    if (name_.empty()) return;
    const SignalsHeld held;
    ::unlinkat(dir_, name_.c_str(), 0);
    forget();
  }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  // Hidden, so that neither the file list nor a later backup takes it for an aircraft file;
  // created exclusively, so that it never lands on a file of the user's.
  bool create() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = ".veldanor-";
      for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
      const SignalsHeld held;
      const int fd = ::openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        file.reset(fd);
        name_ = std::move(name);
        record();
        return true;
      }
      if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
  }

  // Renames the copy into place; then there is nothing left to remove. Without `replace`, a
  // name that is taken meanwhile fails with EEXIST and keeps what it names.
  bool rename_to(const std::string& copy_name, bool replace = true) {
    const SignalsHeld held;
    if (replace ? ::renameat(dir_, name_.c_str(), dir_, copy_name.c_str()) != 0
                : !RenameWithoutReplacing(copy_name)) {
      return false;
    }
    forget();
    name_.clear();
    return true;
  }

  Descriptor file;

 private:
  void record() {
    static_assert(sizeof ".veldanor-XXXXXX" <= sizeof g_unfinished.name);
    std::memcpy(g_unfinished.name, name_.c_str(), name_.size() + 1);
    g_unfinished.dir = dir_;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_unfinished.pending = 1;
  }
  static void forget() { g_unfinished.pending = 0; }
  // A file system that cannot rename without replacing takes a second name for the copy
  // instead, which fails just the same on a name that is taken, and drops the first.
  bool RenameWithoutReplacing(const std::string& copy_name) const {
    if (::renameat2(dir_, name_.c_str(), dir_, copy_name.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::linkat(dir_, name_.c_str(), dir_, copy_name.c_str(), 0) != 0) return false;
    ::unlinkat(dir_, name_.c_str(), 0);
    return true;
  }

  int dir_;
  std::string name_;
};

// Which step of a copy failed and why.
struct CopyError {
  std::string reason;
  int error_number = 0;
  void set(std::string_view step, int error) {
    reason = std::string(step) + ": " + ErrorText(error);
    error_number = error;
  }
};

bool WriteAllAt(int fd, const char* data, std::size_t count, off_t at) {
  while (count > 0) {
    const ssize_t written = ::pwrite(fd, data, count, at);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    count -= static_cast<std::size_t>(written);
    at += written;
  }
  return true;
}

// Copies the bytes from `begin` up to `end`, or to the original's end should it come first, to
// the same offsets of the copy. copy_file_range lets the kernel move the bytes; when it cannot
// (another file system, an old kernel) or reports anything at all, the plain loop carries on
// from where it stopped and tells reading errors from writing errors. Some file systems answer
// 0 at once for a file that is not empty, so a 0 is checked by the plain loop too.
bool CopyRange(int from, int to, off_t begin, off_t end, char* buffer, CopyError& error) {
  off_t at = begin;
  while (at < end) {
    loff_t in = at, out = at;
    const auto length = static_cast<std::size_t>(std::min<off_t>(end - at, kKernelChunk));
    const ssize_t moved = ::copy_file_range(from, &in, to, &out, length, 0);
    if (moved > 0) {
      at += moved;
      continue;
    }
    if (moved < 0 && errno == EINTR) continue;
    break;
  }
  while (at < end) {
    const auto length = static_cast<std::size_t>(std::min<off_t>(end - at, kBufferSize));
    const ssize_t got = ::pread(from, buffer, length, at);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      error.set("reading the original", errno);
      return false;
    }
    if (!WriteAllAt(to, buffer, static_cast<std::size_t>(got), at)) {
      error.set("writing the copy", errno);
      return false;
    }
    at += got;
  }
  return true;
}

// Copies the original's `size` bytes: only the parts that hold data, so that its holes stay
// holes in the copy (a sparse file of gigabytes is copied in a moment and takes no more room
// than the original), then sets the copy's size, which gives it the holes at the end. A file
// system that cannot tell data from holes has the whole file copied.
bool CopyContents(int from, int to, off_t size, char* buffer, CopyError& error) {
  for (off_t at = 0; at < size;) {
    const off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole up to the end
    if (data < 0 && at == 0) {
      if (!CopyRange(from, to, 0, size, buffer, error)) return false;
      break;
    }
    const off_t hole = data < 0 ? -1 : ::lseek(from, data, SEEK_HOLE);
    if (hole < 0) {
      error.set("reading the original", errno);
      return false;
    }
    if (!CopyRange(from, to, data, std::min(hole, size), buffer, error)) return false;
    at = hole;
  }
  if (::ftruncate(to, size) != 0) {
    error.set("writing the copy", errno);
    return false;
  }
  return true;
}

// What a copy gets besides the original's bytes.
struct CopyDetails {
  mode_t mode;                     // its permission bits
  std::span<const Patch> patches;  // written over the copied bytes
  bool replace;                    // whether it may take the place of a file of its name
};

// The original's `size` bytes, copied into a fresh temporary file that is flushed to disk and
// only then renamed to the copy's name, so that an older copy is either kept whole or replaced
// by a whole one, and a new file is never seen half made.
bool CopyInto(int original, off_t size, int dir, const std::string& copy_name,
              const CopyDetails& details, char* buffer, CopyError& error) {
  TemporaryCopy copy(dir);
  if (!copy.create()) {
    error.set("creating the copy", errno);
    return false;
  }
  if (!CopyContents(original, copy.file.get(), size, buffer, error)) return false;
  for (const Patch& patch : details.patches) {
    if (!WriteAllAt(copy.file.get(), patch.bytes.data(), patch.bytes.size(),
                    static_cast<off_t>(patch.offset))) {
      error.set("writing the copy", errno);
      return false;
    }
  }
  if (::fchmod(copy.file.get(), details.mode) != 0) {
    error.set("setting the copy's permissions", errno);
    return false;
  }
  if (::fsync(copy.file.get()) != 0) {
    error.set("writing the copy", errno);
    return false;
  }
  if (copy.file.close() != 0) {
    error.set("writing the copy", errno);
    return false;
  }
  if (!copy.rename_to(copy_name, details.replace)) {
    error.set(details.replace ? "replacing the old copy" : "naming the copy", errno);
    return false;
  }
  return true;
}

// One file of the backup, with the original's permissions, in place of its older copy. The
// original is opened without waiting, so that a pipe put in its place since the listing
// cannot hold the program up; it is then refused as not a regular file.
bool CopyOne(int dir, const std::string& name, const std::string& copy_name, char* buffer,
             CopyError& error) {
  Descriptor original(::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (original.get() < 0) {
    error.set("opening the original", errno);
    return false;
  }
  struct stat status {};
  if (::fstat(original.get(), &status) != 0) {
    error.set("opening the original", errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {  // replaced by something else since the listing
    error.reason = "opening the original: Not a regular file";
    return false;
  }
  return CopyInto(original.get(), status.st_size, dir, copy_name, {status.st_mode & 0777, {}, true},
                  buffer, error);
}

// The permission bits that a file made now gets: all the umask lets through.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A name in the directory that is the same but for the letter case, which the simulator's
// system would take for the same file.
std::optional<std::string> SameNameIgnoringCase(int dir, const std::string& name) {
  for (const std::string& other : ListFiles(dir, kAircraftFilePattern).names) {
    if (other != name && SameIgnoringCase(other, name)) {
      return other;
    }
  }
  return std::nullopt;
}

}  // namespace

void RemoveUnfinishedCopy() {
  if (g_unfinished.pending) ::unlinkat(g_unfinished.dir, g_unfinished.name, 0);
}

bool BackupResult::all_copied() const {
  return directory_error.empty() &&
         std::all_of(files.begin(), files.end(), [](const BackupOutcome& f) { return f.copied; });
}

std::string BackupName(std::string_view name) {
  std::string copy(name);
  const std::size_t ext = copy.size() - 3;
  static constexpr char kFrom[] = "air";
  static constexpr char kTo[] = "old";
  for (std::size_t i = 0; i < 3; ++i) {
    const bool upper = copy[ext + i] == kFrom[i] - 'a' + 'A';
    copy[ext + i] = upper ? static_cast<char>(kTo[i] - 'a' + 'A') : kTo[i];
  }
  return copy;
}

NewFile CopyToNewFile(int original, const std::string& directory, const std::string& name,
                      std::span<const Patch> patches) {
  NewFile result;
  Descriptor dir(OpenDirectory(directory, O_RDONLY));
  struct stat status {};
  if (dir.get() < 0) {
    result.reason = "its directory: " + ErrorText(errno);
  } else if (::fstatat(dir.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    result.reason = ErrorText(EEXIST);
  } else if (errno != ENOENT) {
    result.reason = ErrorText(errno);
  } else if (const auto other = SameNameIgnoringCase(dir.get(), name)) {
    result.reason = "the same name as " + *other + " but for the letter case";
  }
  if (!result.reason.empty()) {
    result.refused = true;
    return result;
  }
  if (::fstat(original, &status) != 0) {
    result.reason = "reading the original: " + ErrorText(errno);
    return result;
  }
  const auto buffer = std::make_unique<char[]>(kBufferSize);
  CopyError error;
  result.made = CopyInto(original, status.st_size, dir.get(), name, {NewFileMode(), patches, false},
                         buffer.get(), error);
  if (result.made) {
    ::fsync(dir.get());
  } else {
    result.refused = error.error_number == EEXIST;  // the name was taken meanwhile
    result.reason = std::move(error.reason);
  }
  return result;
}

BackupResult BackUpAirFiles(const std::string& directory) {
  BackupResult result;
  Descriptor dir(OpenDirectory(directory, O_RDONLY));
  if (dir.get() < 0) {
    result.directory_error = ErrorText(errno);
    return result;
  }

  // The whole listing comes first, so that the copies being made cannot show up in it.
  const Listing listing = ListFiles(dir.get(), kAircraftFilePattern);
  if (listing.error != 0) {
    result.directory_error = ErrorText(listing.error);
    return result;
  }

  const auto buffer = std::make_unique<char[]>(kBufferSize);
  for (const std::string& name : listing.names) {
    BackupOutcome outcome{name, BackupName(name), false, {}};
    CopyError error;
    outcome.copied = CopyOne(dir.get(), outcome.name, outcome.copy_name, buffer.get(), error);
    if (!outcome.copied) outcome.reason = std::move(error.reason);
    result.files.push_back(std::move(outcome));
  }
  // The renames last only once the directory itself is on disk; a file system that cannot
  // flush a directory still made the copies.
  ::fsync(dir.get());
  return result;
}

}  // namespace veldanor::files
