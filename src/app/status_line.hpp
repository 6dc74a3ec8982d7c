#pragma once

#include <string>

#include "app/program.hpp"
#include "forms/status_line.hpp"

namespace veldanor::app {

// The status line of the run as it stands: the open file's path and what FocusHint tells of
// the focused control, or with no file open the whole name of the entry highlighted in the
// focused list; the text boxes' mode; the latest refusal or undo while it lasts.
forms::StatusLine StatusLineOf(Program& program);

// The line that follows a failure report on standard error when the file could be opened for
// reading only, naming it and the system's reason; empty otherwise.
std::string ReadOnlyNote(Program& program);

}  // namespace veldanor::app
