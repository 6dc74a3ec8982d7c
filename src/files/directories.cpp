/*
 * Opens, enters, checks and names directories, working through descriptors where a path may be too
 * long for one system call. OpenDirectory does the descent, and the listing, the change of
 * directory and the access check build on it. Failures travel in errno, so cleaning up must not
 * overwrite it.
 */
#include "files/directories.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "files/error_text.hpp"

namespace veldanor::files {

namespace {

// PATH_MAX counts the closing NUL, which leaves one character less for the path.
constexpr std::size_t kLongestPiece = PATH_MAX - 1;

}  // namespace

void CloseKeepingErrno(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
}

int OpenDirectory(const std::string& path, int flags) {
  flags |= O_DIRECTORY | O_CLOEXEC;
  // A long relative path has no root to descend from, so the system gets it whole and answers for
  // it.
  if (path.size() <= kLongestPiece || path.front() != '/') return ::open(path.c_str(), flags);
  // O_PATH needs no read permission on the levels passed through; the caller's flags apply to the
  // last one only.
  constexpr int kReachOnly = O_PATH | O_DIRECTORY | O_CLOEXEC;
  int dir = ::open("/", kReachOnly);
  for (std::size_t at = 1; dir >= 0;) {
    const bool last = path.size() - at <= kLongestPiece;
    // Cuts at the last slash within reach, so a piece holds whole names and at most kLongestPiece
    // characters.
    const std::size_t end = last ? path.size() : path.rfind('/', at + kLongestPiece);
    if (end == std::string::npos || end <= at) {  // a name longer than any piece
      ::close(dir);
      errno = ENAMETOOLONG;
      return -1;
    }
    const int next = ::openat(dir, path.substr(at, end - at).c_str(), last ? flags : kReachOnly);
    // The parent is closed whether or not the step worked; after a failed one, its errno is kept
    // and the loop ends with -1.
    CloseKeepingErrno(dir);
    if (last) return next;
    dir = next;
    at = end + 1;
  }
  return -1;
}

DIR* OpenDirectoryListing(const std::string& path) {
  const int fd = OpenDirectory(path, O_RDONLY);
  if (fd < 0) return nullptr;
  DIR* listing = ::fdopendir(fd);
  // On success the listing owns the descriptor and closedir closes it; only a failure leaves it to
  // be closed here.
  if (listing == nullptr) CloseKeepingErrno(fd);
  return listing;
}

bool ChangeDirectory(const std::string& path) {
  if (path.size() <= kLongestPiece) return ::chdir(path.c_str()) == 0;
  const int fd = OpenDirectory(path, O_PATH);
  if (fd < 0) return false;
  const bool changed = ::fchdir(fd) == 0;
  CloseKeepingErrno(fd);
  return changed;
}

std::string CurrentDirectory() {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  // Linux can return a name that does not start at the root for an unreachable directory, hence
  // the test for the slash.
  return cwd && cwd.get()[0] == '/' ? std::string(cwd.get()) : std::string(".");
}

bool IsSearchable(int dir_fd) { return ::faccessat(dir_fd, ".", X_OK, AT_EACCESS) == 0; }

bool CanEnter(const std::string& path) { return !WhyCannotEnter(path); }

std::optional<std::string> WhyCannotEnter(const std::string& path) {
  const int dir = OpenDirectory(path, O_PATH);
  if (dir < 0) return ErrorText(errno);
  const bool searchable = IsSearchable(dir);
  CloseKeepingErrno(dir);
  // Still the errno of the search test, since the close above preserves it.
  if (!searchable) return ErrorText(errno);
  return std::nullopt;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string ListedName(const std::string& path) {
  const std::string last = path.substr(path.rfind('/') + 1);
  if (last != "." && last != "..") return last;
  struct stat self {};
  if (::stat(path.c_str(), &self) != 0) return ".";
  DIR* parent = ::opendir(JoinPath(path, "..").c_str());
  if (!parent) return ".";
  std::string name = ".";
  while (const dirent* entry = ::readdir(parent)) {
    const std::string_view candidate = entry->d_name;
    // The inode number cheaply rules out most entries, but it is unique only within one device, so
    // fstatat confirms both. Links are not followed, so a symbolic link to the directory is not
    // taken for its name.
    if (entry->d_ino != self.st_ino || candidate == "." || candidate == "..") continue;
    struct stat st {};
    if (::fstatat(dirfd(parent), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == self.st_dev && st.st_ino == self.st_ino) {
      name = candidate;
      break;
    }
  }
  ::closedir(parent);
  return name;
}

}  // namespace veldanor::files
