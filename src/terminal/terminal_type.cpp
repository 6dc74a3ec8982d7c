/*
 * Loads the terminfo entry just long enough to question it.
 */
#include "terminal/terminal_type.hpp"

#include <curses.h>
#include <term.h>

namespace veldanor::terminal {

TerminfoEntry LookUpTerminalType(int tty) {
  TerminfoEntry entry;
  // Without a status pointer, setupterm would print its error and exit.
  entry.described = setupterm(nullptr, tty, &entry.status) == OK;
  if (!entry.described) return entry;
  const char* cup = tigetstr("cup");
  entry.addresses_cursor =
      cup != nullptr && cup != reinterpret_cast<const char*>(-1) && cup[0] != '\0';
  // Freed last, since cup may point into it.
  del_curterm(cur_term);
  return entry;
}

}  // namespace veldanor::terminal
