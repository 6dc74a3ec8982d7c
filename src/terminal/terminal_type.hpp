#pragma once

namespace veldanor::terminal {

// What terminfo holds for the terminal type that TERM names, as setupterm answers.
struct TerminfoEntry {
  bool described = false;  // setupterm found a usable description
  int status = 0;          // otherwise: 1 a hardcopy terminal, 0 unknown or too generic, -1 none
  bool addresses_cursor = false;  // the description can move the cursor anywhere (cup)
};

// Asked before curses takes the terminal, since curses starts writing to it at once; `tty` is
// the terminal's descriptor. Apart from terminal.cpp, because terminfo's header names every
// capability as a macro (lines, columns, bell...).
TerminfoEntry LookUpTerminalType(int tty);

}  // namespace veldanor::terminal
