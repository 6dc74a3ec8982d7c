#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veldanor::testing {

// A fresh directory below the system's temporary folder, its name made from the prefix,
// removed with everything in it, however deep, through descriptors. Searchable by everyone, so
// that a test may look into it with root's rights dropped.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "veldanor");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

std::string RandomBytes(std::size_t count, std::uint32_t seed);
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// The file's bytes, or none when it cannot be read (it is gone, or was never made); of a file
// that fails part of the way, such as one of /proc whose process ended, what was read.
std::string ReadFileIfAny(const std::string& path);
// The bytes with the word at offset 4 set (the text grows to 6 bytes if shorter).
std::string WithLayoutCode(std::string bytes, std::int16_t layout_code);
// A word of the bytes; bytes past the end count as 0, as the file layer reads them.
std::int16_t WordAt(std::string_view bytes, std::size_t offset);
// Puts a word, growing the text if it is too short.
void PutWord(std::string& bytes, std::size_t offset, std::int16_t value);
// The two bytes of a word as a file holds them, the low one first.
std::string WordBytes(std::int16_t value);

// A file of `size` bytes that holds the given bytes at the given offsets and holes elsewhere,
// on a file system that keeps holes; flushed to disk, so that its blocks are counted.
void WriteSparseFile(const std::string& path,
                     const std::vector<std::pair<std::int64_t, std::string>>& data,
                     std::int64_t size);
// Whether two files hold the same bytes; read block by block, for files of gigabytes.
bool SameContents(const std::string& a, const std::string& b);

// Every entry of a directory, hidden ones included.
std::set<std::string> Entries(const std::string& dir);
// The permission bits of a path (of a link itself), or (mode_t)-1, which no file has, when it
// cannot be looked at.
mode_t Mode(const std::string& path);
bool IsRegularFile(const std::string& path);  // not through a link
void WriteFileWithMode(const std::string& path, std::string_view bytes, mode_t mode);

// Directories one inside the other below `top`, each named by 200 times a letter, until the
// path of the last is longer than `length`. Made and reached through descriptors and relative
// steps, since no path that long can be used whole.
class DirectoryChain {
 public:
  DirectoryChain(std::string top, std::size_t length);

  const std::vector<std::string>& names() const { return names_; }  // from the top down
  // The absolute path of the directory `depth` levels down (all of them by default).
  std::string path(std::size_t depth = std::string::npos) const;
  // A path to the last directory that is short enough to be used: through hidden symbolic
  // links, made along the chain the first time.
  std::string short_path();

  // Files and directories by paths relative to the last directory.
  void put_file(const std::string& relative, std::size_t size) const;
  void put_directory(const std::string& relative) const;
  // Whether the directory at the path relative to the last one is the one that `other` names,
  // by default the current directory.
  bool is_directory(const std::string& relative, const std::string& other = ".") const;

 private:
  int open_level(std::size_t depth) const;  // O_PATH descriptor; throws when it cannot

  std::string top_;
  std::vector<std::string> names_;
  std::string short_path_;
};

// The process's current directory, and a path with its links resolved (the path itself when
// it cannot be resolved).
std::string Cwd();
std::string RealPath(const std::string& path);

// Makes a directory the current one until the object goes; the one before comes back then.
// Declared before the program it serves, so that the program ends first.
class CurrentDirectory {
 public:
  CurrentDirectory() = default;
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  void enter(const std::string& path);  // throws std::runtime_error when it cannot

 private:
  std::string previous_;
};

// Texts for whole screen rows.
std::string Repeat(const std::string& piece, int times);
std::string PadTo(std::string text, std::size_t width);
// The text without the blanks at either end.
std::string TrimBlanks(std::string_view text);

// Root passes every permission check, so a test of what an ordinary user is refused runs its
// open with the effective user and group of "nobody" for as long as this object lives.
// active() is false when the process cannot change them (the test should then be skipped).
class AsOrdinaryUser {
 public:
  AsOrdinaryUser();
  ~AsOrdinaryUser();
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
  bool switched_ = false;
};

// The file system's immutable flag on a file, which refuses every write to it, root's too, and
// every open for writing: set() puts it on, giving 0 or the errno of why it cannot (a file
// system without the flag, too few privileges); clear() takes it off again, giving 0 or the
// errno, and the flag goes at the latest when this object does.
class ImmutableFlag {
 public:
  explicit ImmutableFlag(std::string path) : path_(std::move(path)) {}
  ~ImmutableFlag();
  ImmutableFlag(const ImmutableFlag&) = delete;
  ImmutableFlag& operator=(const ImmutableFlag&) = delete;
  int set();
  int clear();

 private:
  int change(bool on) const;

  std::string path_;
  bool set_ = false;
};

// A file that may only be read for as long as this object lives: mode 0444 and, since root
// writes through the mode, the immutable flag when running as root. active() is false when
// the file could not be made so (the test should then be skipped).
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path);
  ~ReadOnlyFile();  // mode 0644 again
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  bool active() const { return active_; }

 private:
  std::string path_;
  ImmutableFlag immutable_;
  bool active_ = false;
};

// Lets the process's writes grow a file only up to a number of bytes for as long as this
// object lives: the kernel writes what fits and refuses the rest, as a full disk would.
// SIGXFSZ is ignored meanwhile, so that a refused write fails instead of ending the process.
// active() is false when the limit could not be set (the test should then fail or skip).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

 private:
  std::uint64_t saved_current_ = 0;
  void (*saved_signal_)(int) = nullptr;
  bool saved_ = false;
  bool active_ = false;
};

}  // namespace veldanor::testing
