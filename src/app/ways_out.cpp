#include "app/ways_out.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

#include "terminal/key_reader.hpp"

namespace veldanor::app {

namespace {

// Straight to the descriptor: nothing may sit in a stdio buffer when the process ends.
void WriteOut(std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // nowhere left to tell the user
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

void Pause() {
  timespec rest{0, 200'000'000};
  while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

// One key in raw mode, so that Ctrl+C and Ctrl+Z are keys like any other here rather than
// signals that would end or stop the program over its report. Keys typed before the prompt
// and the rest of a key's sequence are thrown away so that they do not reach the shell.
void AwaitKey() {
  WriteOut("\r\nPress any key to return to system");
  {
    const forms::RawInputMode raw(STDIN_FILENO);
    Pause();
    forms::KeyReader reader(STDIN_FILENO, forms::DecoderForLocale());
    reader.await_any_key();
  }
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  WriteOut("\r\n");
}

}  // namespace

int CompleteExit(const air::ProgramExit& exit, const std::function<void()>& display_down,
                 air::AirFile& file) {
  if (display_down) display_down();
  const bool failed = exit.status != 0;
  // A pipe whose reader has gone must not turn the failure's status into death by SIGPIPE:
  // the report is lost there either way.
  if (failed) ::signal(SIGPIPE, SIG_IGN);
  if (failed) WriteOut("\r\n" + air::FailureReport(exit) + "\r\n");
  file.close();
  if (failed && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) AwaitKey();
  return exit.status;
}

}  // namespace veldanor::app
