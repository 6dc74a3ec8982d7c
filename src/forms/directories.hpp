#pragma once

#include <dirent.h>

#include <string>

namespace veldanor::forms {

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

}  // namespace veldanor::forms
