#include "app/ways_out.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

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

// One key, not echoed; keys typed before the prompt and the rest of a key's sequence are
// thrown away so that they do not reach the shell.
void AwaitKey() {
  WriteOut("\r\nPress any key to return to system");
  Pause();
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  termios saved{};
  const bool have_mode = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (have_mode) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char key = 0;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  if (have_mode) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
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
