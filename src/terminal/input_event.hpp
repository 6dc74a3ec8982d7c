#pragma once

// What the terminal's input means to the forms: a key, or a mouse report placed on the grid as
// it was drawn. No curses here, so that every case can be tried headless.

#include <optional>

#include "forms/events.hpp"
#include "forms/viewport.hpp"
#include "terminal/key_decoder.hpp"

namespace veldanor::terminal {

struct InputEvent {
  enum class Type {
    Key,
    MousePress,
    Wheel,
    Resize,
    Timeout,  // the time given to read() passed with no input
  } type = Type::Key;
  forms::KeyEvent key{};
  int row = 0;  // mouse position on the 80 x 25 grid
  int col = 0;
  int notches = 0;  // the wheel's turn: -1 up, +1 down
};

// The event for the forms of one input on a terminal of `rows` x `cols`, whose last frame of
// the forms was drawn where `drawn` put it; nullopt for input that means nothing to them.
// Only left presses and the wheel on the grid as drawn mean anything: the forms tell clicks
// and double-clicks apart themselves, from place and time. Nothing at all while the terminal is
// too small, since nothing of the forms shows then and typing blind would edit the file unseen.
std::optional<InputEvent> FormsEvent(const TerminalInput& input, const forms::Viewport& drawn,
                                     int rows, int cols);

}  // namespace veldanor::terminal
