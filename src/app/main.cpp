#include <langinfo.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "air/failure.hpp"
#include "app/program.hpp"
#include "app/ways_out.hpp"
#include "forms/screen.hpp"
#include "forms/terminal.hpp"

namespace {

using namespace veldanor;

// The one file, for the signal handlers: the descriptor is closed as the process ends.
const air::AirFile* g_file = nullptr;

void CloseFileOnSignal() {
  if (g_file != nullptr && g_file->descriptor() >= 0) ::close(g_file->descriptor());
}

bool Utf8Codeset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The locale the environment asks for, by the precedence the C library gives the variables.
std::string_view RequestedLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

// Whether a locale's name ("de_DE.ISO-8859-1@euro") names a character set other than UTF-8.
bool NamesAnotherCharacterSet(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string charset;
  for (const char ch : name.substr(dot + 1, name.find('@') - dot - 1)) {
    if (ch != '-' && ch != '_')
      charset += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return charset != "utf8";
}

// Only the character type follows the user's locale, so that frames and code page 437 glyphs
// can be drawn; file bytes and numbers never depend on one. A locale of another character set
// means a terminal of that set, where the bytes 0x80 to 0x9F that UTF-8 is full of are C1
// controls: the drawing keeps to ASCII there. Only without any (C, POSIX, or a locale that is
// not installed and names no character set) is a UTF-8 terminal assumed, the likeliest by far.
void SetUpCharacterType() {
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if (chosen != nullptr && Utf8Codeset()) return;
  const bool plain =
      chosen == nullptr || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0;
  if (!plain) return;
  if (NamesAnotherCharacterSet(RequestedLocale()) ||
      std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    std::setlocale(LC_CTYPE, "C");
  }
}

void Dispatch(forms::Application& app, const forms::InputEvent& event) {
  switch (event.type) {
    case forms::InputEvent::Type::Key:
      app.key(event.key);
      break;
    case forms::InputEvent::Type::MousePress:
      app.mouse_press(event.row, event.col);
      break;
    case forms::InputEvent::Type::Resize:
      break;  // the loop composes again anyway
  }
}

}  // namespace

int main() {
  SetUpCharacterType();
  app::Program program;
  std::unique_ptr<forms::Terminal> terminal = forms::Terminal::Open();
  if (terminal == nullptr) {
    std::fputs("veldanor: needs a terminal\n", stderr);
    return 1;
  }
  program.app.on_beep = [&terminal] { terminal->beep(); };
  program.app.show_outside = [&terminal](const std::vector<std::string>& lines) {
    terminal->show_outside(lines);
  };
  g_file = &program.file;
  forms::InstallSignalHandlers(CloseFileOnSignal);

  try {
    program.start();
    forms::Screen screen;
    for (;;) {
      screen.clear();
      program.app.compose(screen);
      terminal->draw(screen);
      Dispatch(program.app, terminal->read());
    }
  } catch (const air::ProgramExit& exit) {
    return app::CompleteExit(
        exit, [&terminal] { terminal->close(); }, program.file);
  } catch (...) {
    // A fault of the program itself: its message belongs on the plain console.
    terminal->close();
    throw;
  }
}
