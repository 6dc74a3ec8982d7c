#include "forms/label.hpp"

#include "forms/drawing.hpp"
#include "forms/text_layout.hpp"
#include "text/utf8.hpp"

namespace veldanor::forms {

std::vector<std::string> WrapCaption(std::string_view caption, int width) {
  // Laid out one byte a character, since each character takes one cell whatever its length in
  // UTF-8; `starts` leads back to the caption's bytes.
  std::string cells;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < caption.size();) {
    const std::size_t length = text::Utf8CharacterLength(caption, i);
    starts.push_back(i);
    cells += length == 1 ? caption[i] : 'x';
    i += length;
  }
  starts.push_back(caption.size());
  std::vector<std::string> rows;
  for (const LineSpan& span : LayoutLines(cells, width, false, true))
    rows.emplace_back(caption.substr(starts[span.start], starts[span.end] - starts[span.start]));
  return rows;
}

Label::Label(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index), caption(spec.caption) {}

void Label::draw(Screen& screen, int top, int left, bool) const {
  screen.fill(top + row, left + col, height, width, colours);
  auto rows = WrapCaption(caption, width);
  for (int r = 0; r < height && r < static_cast<int>(rows.size()); ++r)
    screen.write(top + row + r, left + col, rows[r], colours, false, width);
}

void Label::mouse(int, int, bool) { raise(Event::Click, on_click); }

}  // namespace veldanor::forms
