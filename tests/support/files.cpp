/*
 * Makes and takes apart the file system states that tests need: scratch directories, paths too
 * long to name, sparse or read-only files, and a process with fewer rights or a size limit. Most
 * of the classes change something when made or told to and put it back in their destructor, so an
 * object has to live as long as the state it sets up. The directory code works through descriptors
 * and one name at a time, which keeps it clear of the path length limit. The byte helpers read and
 * write 16-bit words, low byte first.
 */
#include "support/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace veldanor::testing {

namespace {
// Serves as both the user and the group id in AsOrdinaryUser.
constexpr uid_t kNobody = 65534;
}

TempDir::TempDir(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer that ends in
  // NUL.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp gives the directory mode 0700; 0755 lets a process that has switched user through
  // AsOrdinaryUser enter it too.
  path_ = buffer.data();
  ::chmod(path_.c_str(), 0755);
}

namespace {

// Empties a directory through descriptors, so that no path is needed, however deep the tree;
// directories that a test made unreadable or unwritable are opened up first.
void RemoveEntries(int dir) {
  // closedir also closes the descriptor it was given, so the listing gets a duplicate and dir
  // stays open for the removals below.
  const int listing_fd = ::dup(dir);
  DIR* listing = listing_fd < 0 ? nullptr : ::fdopendir(listing_fd);
  if (listing == nullptr) {
    if (listing_fd >= 0) ::close(listing_fd);
    return;
  }
  // The names are gathered before anything is removed, since deleting while readdir runs may
  // disturb the listing. It also frees the listing's descriptor before the recursion, leaving one
  // open descriptor per level.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  for (const std::string& name : names) {
    struct stat status {};
    // A symbolic link is judged as itself and unlinked, so a link to a directory outside the tree
    // never has its target emptied.
    if (::fstatat(dir, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode)) {
      ::unlinkat(dir, name.c_str(), 0);
      continue;
    }
    ::fchmodat(dir, name.c_str(), 0755, 0);
    const int inner = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner >= 0) {
      RemoveEntries(inner);
      ::close(inner);
    }
    ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

TempDir::~TempDir() {
  ::chmod(path_.c_str(), 0755);
  const int dir = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    RemoveEntries(dir);
    ::close(dir);
  }
  ::rmdir(path_.c_str());
}

// Adds levels of 200-byte names until the path is longer than length. With a top of 10 bytes and a
// length of 4096, 20 levels reach 4030 bytes, so a 21st is made and the path ends at 4231. Each
// level is made relative to the one before, as the whole path would be refused.
DirectoryChain::DirectoryChain(std::string top, std::size_t length) : top_(std::move(top)) {
  constexpr std::size_t kNameLength = 200;
  int dir = ::open(top_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t reached = top_.size(); dir >= 0 && reached <= length;
       reached += 1 + kNameLength) {
    // The letter changes from level to level, from a to z and round again, so neighbouring levels
    // differ in name.
    std::string name(kNameLength, static_cast<char>('a' + names_.size() % 26));
    const int next = ::mkdirat(dir, name.c_str(), 0755) == 0
                         ? ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                         : -1;
    ::close(dir);
    dir = next;
    names_.push_back(std::move(name));
  }
  if (dir < 0) throw std::runtime_error("cannot make a chain of directories in " + top_);
  ::close(dir);
}

std::string DirectoryChain::path(std::size_t depth) const {
  std::string path = top_;
  for (std::size_t i = 0; i < std::min(depth, names_.size()); ++i) path += "/" + names_[i];
  return path;
}

// Gives a short path to the deepest directory by way of symbolic links, each spanning up to ten
// levels. For 21 levels, .to-0 in the top leads to level 10, .to-10 there leads to level 20, and
// .to-20 leads to level 21. The result is kept, because making the links a second time would fail
// on the existing names.
std::string DirectoryChain::short_path() {
  if (!short_path_.empty()) return short_path_;
  constexpr std::size_t kLevelsPerLink = 10;  // 2010 bytes of link target
  std::string path = top_;
  for (std::size_t from = 0; from < names_.size(); from += kLevelsPerLink) {
    std::string target;
    for (std::size_t i = from; i < std::min(from + kLevelsPerLink, names_.size()); ++i)
      target += (target.empty() ? "" : "/") + names_[i];
    const std::string link = ".to-" + std::to_string(from);
    const int dir = open_level(from);
    const bool made = ::symlinkat(target.c_str(), dir, link.c_str()) == 0;
    ::close(dir);
    if (!made) throw std::runtime_error("cannot link along the chain");
    path += "/" + link;
  }
  short_path_ = path;
  return path;
}

// The name is taken relative to the deepest directory. ftruncate sets the size without writing
// data, so the file reads as zeros.
void DirectoryChain::put_file(const std::string& relative, std::size_t size) const {
  const int dir = open_level(names_.size());
  const int fd = ::openat(dir, relative.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ::close(dir);
  const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (fd >= 0) ::close(fd);
  if (!made) throw std::runtime_error("cannot make " + relative);
}

void DirectoryChain::put_directory(const std::string& relative) const {
  const int dir = open_level(names_.size());
  const bool made = ::mkdirat(dir, relative.c_str(), 0755) == 0;
  ::close(dir);
  if (!made) throw std::runtime_error("cannot make " + relative);
}

// Compares device and inode, which tells whether two paths lead to the same place however they are
// spelled. Links are followed on both sides, and a path that cannot be reached gives false.
bool DirectoryChain::is_directory(const std::string& relative, const std::string& other) const {
  const int dir = open_level(names_.size());
  struct stat there {};
  struct stat here {};
  const bool same = ::fstatat(dir, relative.c_str(), &there, 0) == 0 &&
                    ::stat(other.c_str(), &here) == 0 && there.st_dev == here.st_dev &&
                    there.st_ino == here.st_ino;
  ::close(dir);
  return same;
}

// Walks down from the top one name at a time; depth 0 is the top itself, and a depth beyond the
// chain stops at its end. The caller must close the descriptor.
int DirectoryChain::open_level(std::size_t depth) const {
  int dir = ::open(top_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; i < depth && i < names_.size() && dir >= 0; ++i) {
    const int next = ::openat(dir, names_[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  if (dir < 0) throw std::runtime_error("the chain of directories is gone");
  return dir;
}

// The standard fixes the output of mt19937, so the same count and seed give the same bytes on
// every machine.
std::string RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileIfAny(const std::string& path) {
  // A file of /proc whose process ends while it is read fails the read (ESRCH), which
  // istreambuf_iterator would throw; copying the buffer keeps what was read.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened leaves the text empty, where ReadFile would throw.
  if (in) text << in.rdbuf();
  return text.str();
}

// Writes each piece at its own offset and leaves holes between them. The final ftruncate sets the
// exact size, extending past the last piece or cutting it. After the first failure the remaining
// steps are skipped, and the throw waits until the descriptor is closed.
void WriteSparseFile(const std::string& path,
                     const std::vector<std::pair<std::int64_t, std::string>>& data,
                     std::int64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  bool written = true;
  for (const auto& [offset, bytes] : data) {
    written = written && ::pwrite(fd, bytes.data(), bytes.size(), offset) ==
                             static_cast<ssize_t>(bytes.size());
  }
  written = written && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + path);
}

bool SameContents(const std::string& a, const std::string& b) {
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  std::vector<char> block_a(1 << 20), block_b(1 << 20);
  // A file of 1.5 MiB takes three rounds: 1 MiB, then 0.5 MiB, then nothing, which ends the loop
  // with true. Files of different length part at the first round whose counts differ.
  for (;;) {
    in_a.read(block_a.data(), static_cast<std::streamsize>(block_a.size()));
    in_b.read(block_b.data(), static_cast<std::streamsize>(block_b.size()));
    if (in_a.gcount() != in_b.gcount() ||
        !std::equal(block_a.begin(), block_a.begin() + in_a.gcount(), block_b.begin()))
      return false;
    if (in_a.gcount() == 0) return true;
  }
}

std::string WithLayoutCode(std::string bytes, std::int16_t layout_code) {
  if (bytes.size() < 6) bytes.resize(6, '\0');
  PutWord(bytes, 4, layout_code);
  return bytes;
}

// Bytes past the end count as zero, so a lone last byte 0x34 reads as 0x0034. The bytes FE FF make
// 0xFFFE, which is -2 as a signed word.
std::int16_t WordAt(std::string_view bytes, std::size_t offset) {
  auto low = offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0u;
  auto high = offset + 1 < bytes.size() ? static_cast<unsigned char>(bytes[offset + 1]) : 0u;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void PutWord(std::string& bytes, std::size_t offset, std::int16_t value) {
  // Grows the text with NUL bytes when the word would not fit, but never shortens it.
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<char>(bits & 0xFF);
  bytes[offset + 1] = static_cast<char>(bits >> 8);
}

std::string WordBytes(std::int16_t value) {
  std::string bytes;
  PutWord(bytes, 0, value);
  return bytes;
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Also cuts: "abcdef" at width 4 becomes "abcd".
std::string PadTo(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For "  ab c " the first kept index is 2 and the last 5, so 4 characters remain. Tabs and NUL
  // bytes are not trimmed.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Cwd() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// A path that cannot be resolved comes back unchanged.
std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

void CurrentDirectory::enter(const std::string& path) {
  // Only the first call records where the process was, so after several calls the destructor still
  // returns to the starting directory.
  if (previous_.empty()) previous_ = Cwd();
  // Not = "/", which GCC 12 at -O2 takes for an overlapping copy (-Wrestrict).
  if (previous_.empty()) previous_.assign(1, '/');
  if (::chdir(path.c_str()) != 0) throw std::runtime_error("cannot enter " + path);
}

CurrentDirectory::~CurrentDirectory() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::perror("chdir back");
}

AsOrdinaryUser::AsOrdinaryUser() {
  if (::geteuid() != 0) {
    active_ = true;
    return;
  }
  // The group goes first, because once the user is no longer root the process may not change its
  // group. The destructor goes the other way round, taking root back before the group.
  if (::setegid(kNobody) != 0) return;
  if (::seteuid(kNobody) != 0) {
    ::setegid(0);
    return;
  }
  switched_ = true;
  active_ = true;
}

AsOrdinaryUser::~AsOrdinaryUser() {
  if (!switched_) return;
  // Going on as the wrong user would spoil whatever runs next, and a destructor should not throw,
  // so the process ends here.
  if (::seteuid(0) != 0 || ::setegid(0) != 0) std::terminate();
}

ImmutableFlag::~ImmutableFlag() { clear(); }

int ImmutableFlag::clear() {
  // Touches the file only if set() succeeded, so calling it again, or from the destructor after an
  // explicit clear, does nothing and returns 0.
  const int error = set_ ? change(false) : 0;
  set_ = false;
  return error;
}

int ImmutableFlag::set() {
  const int error = change(true);
  set_ = error == 0;
  return error;
}

// Returns 0 or the errno of the step that failed, saved before close can overwrite it. The flags
// are read first so that the file's other flags survive.
int ImmutableFlag::change(bool on) const {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int flags = 0;
  int error = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    error = errno;
  } else {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
  }
  ::close(fd);
  return error;
}

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)), immutable_(path_) {
  ::chmod(path_.c_str(), 0444);
  // Mode 0444 is enough to stop an ordinary user, but root writes regardless of mode bits and
  // needs the immutable flag. Where root cannot set it, active_ is false.
  active_ = ::geteuid() != 0 || immutable_.set() == 0;
}

ReadOnlyFile::~ReadOnlyFile() {
  immutable_.clear();  // first: the mode of an immutable file cannot change
  ::chmod(path_.c_str(), 0644);
}

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

mode_t Mode(const std::string& path) {
  struct stat status {};
  // The mask leaves at most 07777, so the -1 of a failed lstat cannot be mistaken for a mode. A
  // symbolic link reports its own mode, not its target's.
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : static_cast<mode_t>(-1);
}

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void WriteFileWithMode(const std::string& path, std::string_view bytes, mode_t mode) {
  WriteFile(path, bytes);
  // Setting the mode after the write keeps the umask out of it and allows modes that forbid
  // writing, such as 0444.
  if (::chmod(path.c_str(), mode) != 0) throw std::runtime_error("cannot set the mode of " + path);
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  saved_current_ = limit.rlim_cur;
  // Past the limit the kernel sends SIGXFSZ, which would kill the process; with it ignored, the
  // write fails with EFBIG instead.
  saved_signal_ = ::signal(SIGXFSZ, SIG_IGN);
  saved_ = true;
  // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft one
  // again without privileges.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (!saved_) return;
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(saved_current_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, saved_signal_);
}

}  // namespace veldanor::testing
