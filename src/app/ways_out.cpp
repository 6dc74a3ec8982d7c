#include "app/ways_out.hpp"

#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "files/write_all.hpp"

namespace veldanor::app {

namespace {

// Straight to the descriptor: nothing may sit in a stdio buffer when the process ends. When
// standard output takes no more there is nowhere left to tell the user.
void WriteOut(std::string_view text) { files::WriteAll(STDOUT_FILENO, text.data(), text.size()); }

void AwaitKey(const std::function<void()>& await_key) {
  WriteOut("\r\nPress any key to return to system");
  if (await_key) await_key();
  WriteOut("\r\n");
}

}  // namespace

int CompleteExit(const ProgramExit& exit, const std::function<void()>& display_down,
                 const std::function<void()>& await_key, air::AirFile& file) {
  if (display_down) display_down();
  const bool failed = exit.status != 0;
  // A pipe whose reader has gone must not turn the failure's status into death by SIGPIPE:
  // the report is lost there either way.
  if (failed) ::signal(SIGPIPE, SIG_IGN);
  if (failed) WriteOut("\r\n" + FailureReport(exit) + "\r\n");
  file.close();
  if (failed && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) AwaitKey(await_key);
  return exit.status;
}

}  // namespace veldanor::app
