/*
 * Keeps the highlight and the scroll position of a list in step and draws the entries in view.
 * Keys, wheel and frame clicks all end in highlight(), which brings any index into range and
 * scrolls just enough to show it. Callers may therefore pass an index past either end. An index of
 * -1 means that nothing is highlighted.
 */
#include "forms/list_base.hpp"

#include <algorithm>

#include "files/names.hpp"
#include "forms/drawing.hpp"

namespace veldanor::forms {

ListBase::ListBase(const ControlSpec& spec, Form& form, int index) : Control(spec, form, index) {}

void ListBase::highlight(int entry) {
  if (count() == 0) {
    highlight_ = -1;
    top_entry_ = 0;
    return;
  }
  highlight_ = std::clamp(entry, 0, count() - 1);
  // At least one row is assumed, or a list too low to show any would scroll past its own
  // highlight.
  int rows = std::max(visible_rows(), 1);
  if (highlight_ < top_entry_) top_entry_ = highlight_;
  // With 5 rows and top_entry_ 0, highlighting entry 7 makes the top 7 - 5 + 1 = 3, so entries 3
  // to 7 show.
  if (highlight_ >= top_entry_ + rows) top_entry_ = highlight_ - rows + 1;
}

bool ListBase::move_key(const KeyEvent& event) {
  int rows = std::max(visible_rows(), 1);
  int h = highlight_;
  switch (event.key) {
    case Key::Up:
      // With no highlight, the first press of a movement key other than End lands on the first
      // entry.
      highlight(h < 0 ? 0 : h - 1);
      return true;
    case Key::Down:
      highlight(h < 0 ? 0 : h + 1);
      return true;
    case Key::Home:
      highlight(0);
      return true;
    case Key::End:
      highlight(count() - 1);
      return true;
    case Key::PageUp:
      highlight(h < 0 ? 0 : h - rows);
      return true;
    case Key::PageDown:
      highlight(h < 0 ? 0 : h + rows);
      return true;
    case Key::Character: {
      // A typed letter moves to the next entry that begins with it, wrapping.
      char32_t wanted = files::FoldAscii(event.ch);
      // The search starts after the highlight and comes back to it last: with 4 entries and the
      // highlight on 3, it tries 0, 1, 2, 3. An empty list skips the loop, so the remainder is
      // never taken by zero.
      for (int step = 1; step <= count(); ++step) {
        int i = ((h < 0 ? -1 : h) + step) % count();
        if (i < 0) i += count();
        const auto& label = entries_[static_cast<std::size_t>(i)].label;
        if (!label.empty() && files::FoldAscii(label[0]) == wanted) {
          highlight(i);
          break;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

void ListBase::wheel(int notches) {
  if (count() == 0) return;
  highlight(highlight_ < 0 ? 0 : highlight_ + kWheelStep * notches);
}

// A click on the top frame row pages up and one on the bottom row pages down; other rows do
// nothing.
void ListBase::page_at_frame(int frame_row) {
  if (frame_row == 0) move_key(Press(Key::PageUp));
  if (frame_row == height - 1) move_key(Press(Key::PageDown));
}

const ListEntry* ListBase::find(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

int ListBase::entry_at(int r) const {
  // Row 0 is the frame, so with top_entry_ 3 a click on row 1 means entry 3.
  int entry = top_entry_ + r - 1;
  if (r < 1 || r > visible_rows() || entry >= count()) return -1;
  return entry;
}

void ListBase::draw(Screen& screen, int top, int left, bool focused) const {
  int r0 = top + row, c0 = left + col;
  screen.fill(r0, c0, height, width, colours);
  DrawFrame(screen, r0, c0, height, width, colours, focused);
  int inner = width - 2;
  for (int r = 0; r < visible_rows(); ++r) {
    int entry = top_entry_ + r;
    if (entry >= count()) break;
    bool selected = entry == highlight_;
    // The highlighted entry stands in black, as the keyboard help says.
    Colours c = selected ? Colours{0, 15} : colours;
    const ListEntry& shown = entries_[static_cast<std::size_t>(entry)];
    const std::u32string& label = shown.label;
    // The indent stops at half the inner width, so a deep entry still has room for its label: 20
    // cells allow 10 at most.
    int indent = std::min(shown.indent, inner / 2);
    // Cells without a letter are written too, so the highlight colour runs the full width.
    for (int i = 0; i < inner; ++i) {
      int k = i - indent;
      char32_t glyph =
          k >= 0 && k < static_cast<int>(label.size()) ? label[static_cast<std::size_t>(k)] : U' ';
      screen.put(r0 + 1 + r, c0 + 1 + i, glyph, c, selected);
    }
  }
  // The arrows replace frame cells just left of the right-hand corners, so they must come after
  // DrawFrame.
  if (top_entry_ > 0) screen.put(r0, c0 + width - 2, U'↑', colours);
  if (top_entry_ + visible_rows() < count())
    screen.put(r0 + height - 1, c0 + width - 2, U'↓', colours);
  // Marked last, so that the scroll arrows on the frame share its mark.
  if (focused) screen.mark_focus_frame(r0, c0, height, width);
}

}  // namespace veldanor::forms
