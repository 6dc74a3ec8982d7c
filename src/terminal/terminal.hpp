#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/display.hpp"
#include "forms/events.hpp"
#include "forms/screen.hpp"
#include "forms/status_line.hpp"
#include "terminal/input_event.hpp"

namespace veldanor::terminal {

// The ncurses backend: puts the grid on the controlling terminal (/dev/tty, so standard
// output stays free for the failure report), reads keys and mouse, and hands the terminal
// over for plain output. The only code that talks to the terminal.
class Terminal : public forms::Display {
 public:
  // Opens /dev/tty. nullptr when the forms cannot be shown there, before anything is written
  // to it, with the reason in `refusal` ("needs a terminal", "unknown terminal type 'foo'").
  static std::unique_ptr<Terminal> Open(std::string& refusal);
  virtual ~Terminal() = default;

  // The grid where the viewport puts it, the cells around it left as the terminal's own, and
  // the status line below it where there is a row to spare; where there is none, the status
  // line's message over the last row while it lasts.
  void draw(const forms::Screen& screen, const forms::StatusLine& status) override = 0;
  // Blocks until the next event, or for at most `timeout` when one is given. Resizes are handled
  // inside (a too-small terminal shows a notice), as is coming back after a stop, and both are
  // reported so that the caller composes again.
  virtual InputEvent read(std::optional<std::chrono::milliseconds> timeout) = 0;
  void beep() override = 0;
  // Leaves the forms display, prints the lines, waits for a key, and takes the display back.
  void show_outside(const std::vector<std::string>& lines) override = 0;
  // Takes the display down: the terminal is a plain console again. Safe to call twice.
  virtual void close() = 0;
};

// Registers signal handlers that restore the terminal before the process ends: every signal
// whose default ends the process (SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, the real-time
// ones...) ends it with 128 + the signal after calling on_terminate (which must be
// async-signal-safe); crash signals and those that dump core (SIGQUIT, SIGXCPU...) restore the
// terminal, call on_terminate and die with the same signal. SIGXFSZ and SIGPIPE are ignored,
// so that the write they would interrupt fails with its error instead.
void InstallSignalHandlers(void (*on_terminate)());

}  // namespace veldanor::terminal
