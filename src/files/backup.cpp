#include "files/backup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "files/listing.hpp"
#include "files/names.hpp"
#include "files/temporary_file.hpp"
#include "files/write_all.hpp"

namespace veldanor::files {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// What one copy_file_range may move: large, since the kernel moves it without the program.
constexpr off_t kKernelChunk = 16 * 1024 * 1024;

// Which step of a copy failed and why.
struct CopyError {
  std::string reason;
  int error_number = 0;
  void set(std::string_view step, int error) {
    reason = std::string(step) + ": " + ErrorText(error);
    error_number = error;
  }
};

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
    const WriteOutcome written = WriteAllAt(to, buffer, static_cast<std::size_t>(got), at);
    if (!written.complete()) {
      error.set("writing the copy", written.error);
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
  TemporaryFile copy(dir);
  if (!copy.create()) {
    error.set("creating the copy", errno);
    return false;
  }
  if (!CopyContents(original, copy.file.get(), size, buffer, error)) return false;
  for (const Patch& patch : details.patches) {
    const WriteOutcome written = WriteAllAt(copy.file.get(), patch.bytes.data(), patch.bytes.size(),
                                            static_cast<off_t>(patch.offset));
    if (!written.complete()) {
      error.set("writing the copy", written.error);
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
// system would take for the same file. Its bytes differ from the name's only in the case of
// ASCII letters, so it is as safe to print as that name.
std::optional<std::string> SameNameIgnoringCase(int dir, const std::string& name) {
  for (const std::string& other : ListFiles(dir, kAircraftFilePattern).names) {
    if (other != name && SameIgnoringCase(other, name)) return other;
  }
  return std::nullopt;
}

}  // namespace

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
