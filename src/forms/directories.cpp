/*
 * Opens, lists and enters directories whose path may be longer than one system call takes.
 * OpenDirectory does the work: it walks a long absolute path in pieces, each opened relative to
 * the descriptor of the piece before. OpenDirectoryListing always goes through it, ChangeDirectory
 * only for a long path. Closing a descriptor on the way leaves errno telling of the call that
 * failed.
 */
#include "forms/directories.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace veldanor::forms {

namespace {

// PATH_MAX counts the terminating null, so a piece may hold one byte less.
constexpr std::size_t kLongestPiece = PATH_MAX - 1;

// Closes the descriptor without losing the errno of what went wrong before.
void CloseKeepingErrno(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
}

}  // namespace

int OpenDirectory(const std::string& path, int flags) {
  flags |= O_DIRECTORY | O_CLOEXEC;
  if (path.size() <= kLongestPiece || path.front() != '/') return ::open(path.c_str(), flags);
  constexpr int kReachOnly = O_PATH | O_DIRECTORY | O_CLOEXEC;
  int dir = ::open("/", kReachOnly);
  for (std::size_t at = 1; dir >= 0;) {
    const bool last = path.size() - at <= kLongestPiece;
    // A slash found exactly kLongestPiece bytes after `at` still serves, because the piece ends
    // before it.
    const std::size_t end = last ? path.size() : path.rfind('/', at + kLongestPiece);
    if (end == std::string::npos || end <= at) {  // a name longer than any piece
      ::close(dir);
      errno = ENAMETOOLONG;
      return -1;
    }
    const int next = ::openat(dir, path.substr(at, end - at).c_str(), last ? flags : kReachOnly);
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
  // On success the listing owns the descriptor and closedir closes it; only a failure leaves it to
  // be closed here.
  DIR* listing = ::fdopendir(fd);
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

}  // namespace veldanor::forms
