#pragma once

#include <string>

#include "app/program.hpp"

namespace veldanor::app {

// What the status line tells of the focused control, empty when nothing: a value or text box
// gives its field's name as the command line knows it ("dry-weight"), and "backup: 2560" when
// the backup copy beside the open file (NAME.OLD) holds another value for the field at its own
// layout; on the screens where the user picks a stock plane (thrust, horsepower, the colour
// chooser, the name screen's description check boxes) any control adds which plane the file
// looks made from ("looks made from: FS5.0a Learjet"), when the base-plane hint knows.
std::string FocusHint(Program& program);

}  // namespace veldanor::app
