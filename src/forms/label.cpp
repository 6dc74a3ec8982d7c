#include "forms/label.hpp"

#include "forms/drawing.hpp"
#include "forms/text_layout.hpp"

namespace veldanor::forms {

std::vector<std::string> WrapCaption(std::string_view caption, int width) {
  std::vector<std::string> rows;
  for (const LineSpan& span : LayoutLines(caption, width, false, true))
    rows.emplace_back(caption.substr(span.start, span.end - span.start));
  return rows;
}

Label::Label(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index), caption(spec.caption) {}

void Label::draw(Screen& screen, int top, int left, bool) const {
  screen.fill(top + row, left + col, height, width, colours);
  auto rows = WrapCaption(caption, width);
  for (int r = 0; r < height && r < static_cast<int>(rows.size()); ++r)
    WriteClipped(screen, top + row + r, left + col, rows[r], width, colours);
}

void Label::mouse(int, int, bool) { raise(Event::Click, on_click); }

}  // namespace veldanor::forms
