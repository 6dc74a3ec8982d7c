/*
 * Turns one decoded terminal input into at most one event for the forms, passing keys through as
 * they are and moving mouse reports from terminal cells to grid places.
 */
#include "terminal/input_event.hpp"

namespace veldanor::terminal {

std::optional<InputEvent> FormsEvent(const TerminalInput& input, const forms::Viewport& drawn,
                                     int rows, int cols) {
  if (!forms::FormsFit(rows, cols)) return std::nullopt;
  switch (input.kind) {
    case TerminalInput::Kind::Key:
      return InputEvent{InputEvent::Type::Key, input.key};
    case TerminalInput::Kind::Mouse: {
      const MouseReport& mouse = input.mouse;
      const std::optional<forms::Place> grid = drawn.to_grid({mouse.row, mouse.col});
      const int notches = mouse.wheel_notches();
      if (!grid || (!mouse.left_press() && notches == 0)) return std::nullopt;
      // Past the check above, zero notches can only mean a left press, so the notches alone settle
      // the type.
      InputEvent event{notches != 0 ? InputEvent::Type::Wheel : InputEvent::Type::MousePress};
      event.row = grid->row;
      event.col = grid->col;
      event.notches = notches;
      return event;
    }
    case TerminalInput::Kind::OtherKey:
      break;
  }
  return std::nullopt;
}

}  // namespace veldanor::terminal
