/*
 * Draws a button and turns Enter, Space or a mouse press into click(), which raises Click. Nothing
 * is stored between presses, and focus shows only in the drawing.
 */
#include "forms/button.hpp"

#include <cstdint>

#include "forms/drawing.hpp"

namespace veldanor::forms {

namespace {

// Buttons have a background only; their text takes whichever of black and white reads.
Colours ButtonColours(std::uint8_t back) {
  // Backgrounds 3, 7 and 9 upwards get black text (0); the rest, such as 1 or 8, get white (15).
  bool light = back == 3 || back == 7 || back >= 9;
  return Colours{back, static_cast<std::uint8_t>(light ? 0 : 15)};
}

}  // namespace

Button::Button(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index), caption(spec.caption), cancel((spec.flags & kCancel) != 0) {}

void Button::click() { raise(Event::Click, on_click); }

void Button::draw(Screen& screen, int top, int left, bool focused) const {
  Colours c = ButtonColours(colours.back);
  int r0 = top + row, c0 = left + col;
  screen.fill(r0, c0, height, width, c);
  if (height >= 3) DrawControlFrame(screen, r0, c0, height, width, c, focused);
  // From three rows up the frame takes a column on each side, so a width of 12 leaves 10 for the
  // caption, starting one column in.
  int inner = height >= 3 ? width - 2 : width;
  int text_row = r0 + height / 2;
  WriteCentred(screen, text_row, c0 + (height >= 3 ? 1 : 0), inner, caption,
               focused ? Swapped(c) : c, focused);
}

bool Button::key(const KeyEvent& event) {
  if (event.key == Key::Enter || (event.key == Key::Character && event.ch == U' ')) {
    click();
    return true;
  }
  return false;
}

void Button::mouse(int, int, bool) { click(); }

}  // namespace veldanor::forms
