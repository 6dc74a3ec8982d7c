/*
 * Looks for a name by moving the list's own highlight, then lets the Enter key do the opening.
 */
#include "app/open_from_start.hpp"

#include "forms/controls.hpp"
#include "forms/events.hpp"

namespace veldanor::app {

void OpenFromStartScreen(Program& program, const std::string& name) {
  forms::Form& start = program.screens.form(screens::FormId::Testform);
  forms::FileList& files = program.screens.start_lists().files;
  for (int entry = 0; entry < files.count(); ++entry) {
    // file_name() goes by the highlight, so an entry has to be highlighted before it can be
    // compared.
    files.highlight(entry);
    if (files.file_name() == name) {
      start.focus(files);
      program.app.key(forms::Press(forms::Key::Enter));
      return;
    }
  }
  // Read again, which takes the highlight away.
  files.set_path(files.path());
}

}  // namespace veldanor::app
