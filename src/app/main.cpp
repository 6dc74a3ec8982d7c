#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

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

// Only the character type follows the user's locale, so that frames and code page 437 glyphs
// can be drawn; file bytes and numbers never depend on one.
void SetUpCharacterType() {
  std::setlocale(LC_CTYPE, "");
  if (Utf8Codeset()) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "");
}

void Dispatch(forms::Application& app, const forms::InputEvent& event) {
  switch (event.type) {
    case forms::InputEvent::Type::Key:
      app.key(event.key);
      break;
    case forms::InputEvent::Type::MousePress:
      app.mouse_press(event.row, event.col);
      break;
    case forms::InputEvent::Type::MouseDoubleClick:
      app.mouse_double_click(event.row, event.col);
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
