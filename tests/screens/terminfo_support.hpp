#pragma once

#include <map>
#include <string>
#include <vector>

namespace veldanor::testing {

// The string capabilities of a terminfo entry, by name, as the installed database has them;
// those the entry lacks (or all, when there is no such entry) are missing from the map. Kept
// apart, since the terminfo header defines macros of many common words.
std::map<std::string, std::string> TerminfoStrings(const char* terminal,
                                                   const std::vector<std::string>& names);

}  // namespace veldanor::testing
