#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldanor::files {

// The visible entries of one kind in a directory, by name in the lists' order
// (LessIgnoringCase). A symbolic link counts as what it points to; a dangling one, a pipe or
// a device as neither a file nor a directory.
struct Listing {
  std::vector<std::string> names;  // raw bytes
  bool opened = false;             // whether the directory could be opened for reading
  int error = 0;  // errno of the open, or of a read that stopped before the end; 0 for none
};

Listing ListSubdirectories(const std::string& path);
// Regular files whose names match the pattern (MatchesPattern).
Listing ListFiles(const std::string& path, std::string_view pattern);
// The same of a directory open already; the descriptor stays the caller's.
Listing ListFiles(int dir_fd, std::string_view pattern);

}  // namespace veldanor::files
