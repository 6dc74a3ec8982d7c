#include "app/ways_out.hpp"

#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "files/write_all.hpp"

namespace veldanor::app {

namespace {

// Straight to the descriptor: nothing may sit in a stdio buffer when the process ends. When
// the descriptor takes no more there is nowhere left to tell the user.
void WriteOut(std::string_view text, int fd = STDOUT_FILENO) {
  files::WriteAll(fd, text.data(), text.size());
}

void AwaitKey(const KeyAwaiter& await_key) {
  const auto show_prompt = [] { WriteOut("\r\nPress any key to return to system"); };
  if (await_key) {
    await_key(show_prompt);
  } else {
    show_prompt();
  }
  WriteOut("\r\n");
}

}  // namespace

int CompleteExit(const ProgramExit& exit, const std::function<void()>& display_down,
                 const KeyAwaiter& await_key, air::AirFile& file, std::string_view note) {
  if (display_down) display_down();
  const bool failed = exit.status != 0;
  // A pipe whose reader has gone must not turn the failure's status into death by SIGPIPE:
  // the report is lost there either way.
  if (failed) ::signal(SIGPIPE, SIG_IGN);
  if (failed) WriteOut("\r\n" + FailureReport(exit) + "\r\n");
  if (failed && !note.empty()) WriteOut(std::string(note) + "\n", STDERR_FILENO);
  file.close();
  if (failed && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) AwaitKey(await_key);
  return exit.status;
}

}  // namespace veldanor::app
