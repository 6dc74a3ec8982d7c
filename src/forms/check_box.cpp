/*
 * Draws a check box and toggles it on Enter, Space or a mouse press, all of which go through
 * click().
 */
#include "forms/check_box.hpp"

#include <string>

#include "forms/drawing.hpp"

namespace veldanor::forms {

CheckBox::CheckBox(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index), caption(spec.caption) {}

void CheckBox::click() {
  // Flipped before the event is raised, so the handler reads the new state.
  checked = !checked;
  raise(Event::Click, on_click);
}

void CheckBox::draw(Screen& screen, int top, int left, bool focused) const {
  int r0 = top + row, c0 = left + col;
  screen.fill(r0, c0, height, width, colours);
  Colours box = focused ? Swapped(colours) : colours;
  std::string mark = checked ? "[X]" : "[ ]";
  screen.write(r0, c0, mark, box, focused, width);
  // The mark fills three cells and a blank follows, so a width of 20 leaves 16 for the caption.
  screen.write(r0, c0 + 4, caption, box, focused, width - 4);
}

bool CheckBox::key(const KeyEvent& event) {
  // Enter as well, as on a button: the key people reach for to choose.
  if (event.key == Key::Enter || (event.key == Key::Character && event.ch == U' ')) {
    click();
    return true;
  }
  return false;
}

void CheckBox::mouse(int, int, bool) { click(); }

}  // namespace veldanor::forms
