#pragma once

#include <string>

#include "app/program.hpp"

namespace veldanor::app {

// Opens a file of the start screen's list as the user would: highlights it in the file list
// and presses Enter there. A name the list does not hold (gone since the command line looked)
// leaves the start screen as it was.
void OpenFromStartScreen(Program& program, const std::string& name);

}  // namespace veldanor::app
