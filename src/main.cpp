#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/open_from_start.hpp"
#include "app/program.hpp"
#include "app/program_exit.hpp"
#include "app/status_line.hpp"
#include "app/ways_out.hpp"
#include "cli/command_line.hpp"
#include "files/temporary_file.hpp"
#include "terminal/key_reader.hpp"
#include "terminal/terminal.hpp"

namespace {

using namespace veldanor;

// The one file, for the signal handlers: the descriptor is closed as the process ends.
const air::AirFile* g_file = nullptr;

// A signal ends the program: the file is closed, and a backup's copy being made, which would
// otherwise stay as a hidden file that nothing lists or removes, is removed.
void CleanUpOnSignal() {
  if (g_file != nullptr && g_file->descriptor() >= 0) ::close(g_file->descriptor());
  files::RemoveUnfinishedTemporaryFile();
}

// The locale the environment asks for, by the precedence the C library gives the variables.
std::string_view RequestedLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

// Whether a locale's name ("de_DE.UTF-8@euro") names UTF-8 as its character set.
bool NamesUtf8(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string charset;
  for (const char ch : name.substr(dot + 1, name.find('@') - dot - 1)) {
    if (ch != '-' && ch != '_')
      charset += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return charset == "utf8";
}

// Only the character type follows the user's locale, so that frames and code page 437 glyphs
// can be drawn; file bytes and numbers never depend on one. A locale that is not UTF-8, C and
// POSIX included, means a terminal that is not either, where the bytes 0x80 to 0x9F that UTF-8
// is full of may be C1 controls: the drawing keeps to ASCII and the terminal's own line-drawing
// set there. A locale that is not installed still tells the terminal's character set by its
// name.
void SetUpCharacterType() {
  if (std::setlocale(LC_CTYPE, "") == nullptr && NamesUtf8(RequestedLocale()))
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

void Dispatch(forms::Application& app, const terminal::InputEvent& event) {
  switch (event.type) {
    case terminal::InputEvent::Type::Key:
      app.key(event.key);
      break;
    case terminal::InputEvent::Type::MousePress:
      app.mouse_press(event.row, event.col);
      break;
    case terminal::InputEvent::Type::Wheel:
      app.mouse_wheel(event.row, event.col, event.notches);
      break;
    case terminal::InputEvent::Type::Resize:
    case terminal::InputEvent::Type::Timeout:
      break;  // the loop composes again anyway: a new size, a message gone
  }
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Launch launch = cli::RunCommandLine({argv, argv + argc});
  if (launch.exit_status) return *launch.exit_status;
  SetUpCharacterType();
  app::Program program;
  std::string refusal;
  std::unique_ptr<terminal::Terminal> terminal = terminal::Terminal::Open(refusal);
  if (terminal == nullptr) {
    std::fputs(("veldanor: " + refusal + "\n").c_str(), stderr);
    return 1;
  }
  program.show_on(terminal.get());
  g_file = &program.file;
  terminal::InstallSignalHandlers(CleanUpOnSignal);

  try {
    program.start();
    if (!launch.open_file.empty()) app::OpenFromStartScreen(program, launch.open_file);
    for (;;) {
      program.app.refresh();
      // Woken when the status line's message is due to go.
      Dispatch(program.app, terminal->read(program.app.message_time_left()));
    }
  } catch (const app::ProgramExit& exit) {
    return app::CompleteExit(
        exit, [&terminal] { terminal->close(); },
        [](const std::function<void()>& show_prompt) {
          terminal::AwaitKeyPress(STDIN_FILENO, show_prompt);
        },
        program.file, app::ReadOnlyNote(program));
  } catch (...) {
    // A fault of the program itself: its message belongs on the plain console.
    terminal->close();
    throw;
  }
}
