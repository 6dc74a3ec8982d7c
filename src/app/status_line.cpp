#include "app/status_line.hpp"

#include "app/focus_hint.hpp"
#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "text/cell.hpp"
#include "text/utf8.hpp"

namespace veldanor::app {

namespace {

// The file's name in the file list's directory, the current one, where it was opened: the
// start screen, and so its lists, cannot be reached while a file is open.
std::string OpenFilePath(Program& program) {
  const std::string& dir = program.screens.start_lists().files.path();
  const std::string& name = program.file.name();
  if (dir.empty() || name.starts_with('/')) return name;
  return files::JoinPath(dir, name);
}

std::string FocusedListEntry(const forms::Application& app) {
  const forms::Form* form = app.active();
  const forms::Control* control = form != nullptr ? form->focused() : nullptr;
  if (control == nullptr || (control->kind() != forms::ControlKind::FileList &&
                             control->kind() != forms::ControlKind::DirList)) {
    return {};
  }
  return static_cast<const forms::ListBase*>(control)->highlighted_name();
}

}  // namespace

forms::StatusLine StatusLineOf(Program& program) {
  forms::StatusLine line;
  line.name = program.file.is_open() ? OpenFilePath(program) : FocusedListEntry(program.app);
  // After the path, so that where the line is too short the path gives way first.
  if (const std::string hint = FocusHint(program); !hint.empty()) line.name += "  " + hint;
  line.message = program.app.message();
  line.insert = program.app.insert_mode();
  return line;
}

std::string ReadOnlyNote(Program& program) {
  const air::AirFile& file = program.file;
  if (!file.is_open() || file.access() != air::Access::ReadOnly || file.write_refusal() == 0)
    return {};
  // Drawn as every name is: no control byte of a file name reaches the terminal.
  const std::string path = text::Utf8(text::SanitizedName(OpenFilePath(program)));
  return "veldanor: " + path +
         ": opened for reading only: " + files::ErrorText(file.write_refusal());
}

}  // namespace veldanor::app
