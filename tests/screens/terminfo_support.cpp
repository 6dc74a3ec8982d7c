/*
 * Reads string capabilities through the curses library and copies them out before the terminal's
 * data is freed.
 */
#include "screens/terminfo_support.hpp"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

namespace veldanor::testing {

std::map<std::string, std::string> TerminfoStrings(const char* terminal,
                                                   const std::vector<std::string>& names) {
  std::map<std::string, std::string> strings;
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int error = 0;
  // Given a place for the error code, setupterm returns on failure instead of ending the process.
  if (setupterm(terminal, null, &error) == OK) {
    for (const std::string& name : names) {
      const char* value = tigetstr(name.c_str());
      // tigetstr returns -1 for a name that is no string capability.
      if (value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0')
        strings[name] = value;
    }
    del_curterm(cur_term);
  }
  if (null >= 0) ::close(null);
  return strings;
}

}  // namespace veldanor::testing
