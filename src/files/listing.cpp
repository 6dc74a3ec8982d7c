#include "files/listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/directories.hpp"
#include "files/names.hpp"

namespace veldanor::files {

namespace {

// Whether a directory entry is of the kind (S_IFDIR, S_IFREG). The kind that readdir gives,
// which most file systems fill in, saves a stat per name, 100,000 of them for the directory
// list of a directory of 100,000 files. Links and unknown kinds are asked of stat, which
// follows links. In a directory that may not be searched stat fails for every name, which
// leaves them all out, so readdir's kind is not trusted there.
bool EntryIs(mode_t kind, DIR* dir, const dirent& entry, bool searchable) {
  if (searchable && entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
    return static_cast<mode_t>(DTTOIF(entry.d_type)) == kind;
  struct stat st {};
  return ::fstatat(dirfd(dir), entry.d_name, &st, 0) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Reads the directory to its end and closes it; a null one is a directory that could not be
// opened, with errno saying why.
Listing Read(DIR* dir, mode_t kind, std::string_view pattern) {
  Listing listing;
  if (dir == nullptr) {
    listing.error = errno;
    return listing;
  }
  listing.opened = true;
  const bool searchable = IsSearchable(dirfd(dir));
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      listing.error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (IsHidden(name) || !MatchesPattern(name, pattern)) continue;
    if (EntryIs(kind, dir, *entry, searchable)) listing.names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(listing.names.begin(), listing.names.end(),
            [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
  return listing;
}

}  // namespace

Listing ListSubdirectories(const std::string& path) {
  return Read(OpenDirectoryListing(path), S_IFDIR, "*");
}

Listing ListFiles(const std::string& path, std::string_view pattern) {
  return Read(OpenDirectoryListing(path), S_IFREG, pattern);
}

Listing ListFiles(int dir_fd, std::string_view pattern) {
  // A descriptor of its own, since closedir closes the one it reads through. It shares the
  // directory's position with the caller's, so the listing starts from the beginning.
  const int own = ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
  if (dir == nullptr && own >= 0) CloseKeepingErrno(own);
  if (dir != nullptr) ::rewinddir(dir);
  return Read(dir, S_IFREG, pattern);
}

}  // namespace veldanor::files
