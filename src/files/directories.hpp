#pragma once

#include <dirent.h>

#include <optional>
#include <string>

namespace veldanor::files {

// Directories by a path of any length. A path as long as PATH_MAX or longer, which the system
// refuses in one piece, is opened from the root down in pieces that it takes; shorter paths,
// relative ones included, are opened as they are.

// A descriptor of the directory, opened with the flags (O_RDONLY to read it, O_PATH only to
// reach it); -1 with errno set when it cannot be opened.
int OpenDirectory(const std::string& path, int flags);
// The directory for reading its entries, as opendir gives it.
DIR* OpenDirectoryListing(const std::string& path);
// Makes the directory the current one, as chdir does.
bool ChangeDirectory(const std::string& path);

// The current directory by its absolute name, of any length; "." when it has none that can
// be known (an ancestor that may not be read, a directory that has gone away), so that the
// lists work from the directory itself.
std::string CurrentDirectory();

// Whether the process may search the directory, by its effective ids.
bool IsSearchable(int dir_fd);
// Whether ChangeDirectory would take us there: a directory we may search, every level of the
// way. Asked before a list moves, so that a refusal leaves it as it was.
bool CanEnter(const std::string& path);
// Why not, in the system's words ("Permission denied"); nullopt when ChangeDirectory would
// take us there.
std::optional<std::string> WhyCannotEnter(const std::string& path);

// The path of a name in a directory. A relative path "." names the current directory, so its
// entries are named by their own.
std::string JoinPath(const std::string& dir, const std::string& name);
// The name under which the directory of a relative path is listed in its parent; "." when
// the parent cannot be read or does not list it (the root, a mount point).
std::string ListedName(const std::string& path);

// Closes the descriptor without losing the errno of what went wrong before.
void CloseKeepingErrno(int fd);

}  // namespace veldanor::files
