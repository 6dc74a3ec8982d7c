#pragma once

#include <functional>

#include "forms/events.hpp"

namespace veldanor::app {

class Program;

// One key as the program runs it: Undo takes the last step back and Redo does it again (a beep
// when there is none); any other key is delivered, and what it writes is one step.
void RunKey(Program& program, const forms::KeyEvent& event, const std::function<void()>& deliver);

// Undo writes the step's old bytes back at once, gives the file its old length when the step
// had made it longer, and puts the box's text and cursor back as they were before the step;
// Redo writes the new bytes and puts back the box as the step left it. Neither runs a Change
// handler. Then every shown form reads the file again. Both run as a handler of the active
// form, so that a failure ends the program with its module in the report.
void Undo(Program& program);
void Redo(Program& program);

}  // namespace veldanor::app
