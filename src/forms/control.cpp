/*
 * Sets up what all controls share from one row of the form's table, tests whether a form position
 * hits a visible control, and hands event handlers to the form to run.
 */
#include "forms/control.hpp"

#include "forms/form.hpp"

namespace veldanor::forms {

Control::Control(const ControlSpec& spec, Form& form, int index)
    : row(spec.row),
      col(spec.col),
      height(spec.height),
      width(spec.width),
      colours(spec.colours),
      tab_index(spec.tab_index),
      tab_stop(spec.kind != ControlKind::Label),
      enabled((spec.flags & kDisabled) == 0),
      kind_(spec.kind),
      name_(spec.name),
      form_(form),
      index_(index) {}

bool Control::contains(int r, int c) const {
  return visible && r >= row && r < row + height && c >= col && c < col + width;
}

bool Control::cursor(int, int, Cursor&) const { return false; }

void Control::raise(Event event, const std::function<void()>& handler) {
  // An unset handler is skipped, so controls can raise events without testing first.
  if (handler) form_.run_handler(index_, event, handler);
}

}  // namespace veldanor::forms
