// The mouse's ways of scrolling: the wheel over a list or a multi-line box, and a press on a
// list's top or bottom frame line.

#include <algorithm>

#include "forms/controls.hpp"
#include "forms/text_layout.hpp"

namespace veldanor::forms {

void ListBase::wheel(int notches) {
  if (count() == 0) return;
  highlight(highlight_ < 0 ? 0 : highlight_ + kWheelStep * notches);
}

void ListBase::page_at_frame(int frame_row) {
  if (frame_row == 0) move_key(Press(Key::PageUp));
  if (frame_row == height - 1) move_key(Press(Key::PageDown));
}

void TextBox::wheel(int notches) {
  if (!multi_line) return;
  const auto lines = static_cast<long>(LayoutLines(text_, inner_cols(), true).size());
  const long last_top = std::max(0L, lines - std::max(inner_rows(), 1));
  const long top = static_cast<long>(first_visible_) + static_cast<long>(kWheelStep) * notches;
  first_visible_ = static_cast<std::size_t>(std::clamp(top, 0L, last_top));
}

}  // namespace veldanor::forms
