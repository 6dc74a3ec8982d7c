/*
 * Edits and shows text as raw bytes, each drawn byte taking one cell, in a box of one line or of
 * wrapped rows. Keystrokes build a whole candidate text and hand it to edit, which either refuses
 * it and changes nothing or stores it, scrolls and raises the change event; assignments from code
 * skip the check. Rows are not stored: moving, drawing, clicking and scrolling lay the text out
 * afresh with the same width and break rules, so that their row numbers agree. Every cursor write
 * goes through SnapPosition, which keeps it within the text and out of a CR LF pair.
 */
#include "forms/text_box.hpp"

#include <algorithm>
#include <vector>

#include "forms/application.hpp"
#include "forms/drawing.hpp"
#include "forms/form.hpp"
#include "forms/text_layout.hpp"
#include "text/cp437.hpp"
#include "text/utf8.hpp"

namespace veldanor::forms {

namespace {

// The row that shows a position: the last one starting at or before it.
std::size_t LineOf(const std::vector<LineSpan>& spans, std::size_t pos) {
  std::size_t line = 0;
  for (std::size_t i = 0; i < spans.size(); ++i)
    if (pos >= spans[i].start) line = i;
  return line;
}

// The last cursor position on a row: on a wrapped row the end is the next row's start, so the
// cursor stays one before it.
std::size_t RowLimit(const std::vector<LineSpan>& spans, std::size_t line) {
  const LineSpan& s = spans[line];
  // With rows [0, 6) and [6, 11) the first row's limit is 5, since LineOf gives 6 to the second. A
  // row ended by CR has no such clash: the cursor may stand on the CR itself.
  if (!s.hard_break && line + 1 < spans.size() && s.end > s.start) return s.end - 1;
  return s.end;
}

}  // namespace

TextBox::TextBox(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index), multi_line((spec.flags & kMultiLine) != 0), text_(spec.caption) {}

// A frame costs a cell on each side, so a 5 x 20 box has 3 x 18 cells for text; a box of one or
// two rows uses them all.
int TextBox::inner_rows() const { return height >= 3 ? height - 2 : height; }
int TextBox::inner_cols() const { return height >= 3 ? width - 2 : width; }
int TextBox::inner_top() const { return height >= 3 ? 1 : 0; }
int TextBox::inner_left() const { return height >= 3 ? 1 : 0; }

void TextBox::set_text(std::string text) {
  // Cut before the comparison, so that a text differing only beyond the limit counts as the same
  // and raises nothing.
  if (text.size() > kMaxLength) text.resize(kMaxLength);
  if (text == text_) return;
  set_text_quietly(std::move(text));
  raise(Event::Change, on_change);
}

void TextBox::set_text_quietly(std::string text) {
  if (text.size() > kMaxLength) text.resize(kMaxLength);
  text_ = std::move(text);
  // The cursor keeps its byte offset where the new text is long enough, and otherwise moves to its
  // end.
  cursor_ = SnapPosition(text_, cursor_);
  keep_cursor_visible();
}

void TextBox::set_cursor_pos(std::size_t pos) {
  cursor_ = SnapPosition(text_, pos);
  keep_cursor_visible();
}

// Takes the text as it would be after the edit, and touches text_ and cursor_ only once nothing
// refuses it. With a limit of 5, typing x after the a of "ab" and three NULs makes 6 bytes, of
// which 3 are text, so one NUL goes and the edit stands.
void TextBox::edit(std::string candidate, std::size_t new_cursor) {
  Application* app = form().app();
  const std::size_t limit = std::min(max_length, kMaxLength);
  // The NUL bytes that pad a field's end are free room. No typed byte is NUL, so that padding
  // always lies after the cursor.
  if (candidate.size() > limit && PaddedEnd(candidate) <= limit) candidate.resize(limit);
  // The box's own check first: a reason that refuses every edit outranks the room.
  Refusal refusal;
  if (check) refusal = check(candidate);
  if (!refusal && candidate.size() > limit)
    refusal = contents_name + " holds at most " + std::to_string(limit) + " characters";
  if (refusal) {
    if (app) app->refuse(*refusal);
    return;
  }
  text_ = std::move(candidate);
  // An erased byte can bring a CR and an LF together: deleting the X of CR X LF leaves the cursor
  // at 1, inside the new pair, and it snaps to 0.
  cursor_ = SnapPosition(text_, new_cursor);
  keep_cursor_visible();
  // Every user edit is a change, even one that leaves the same text (a digit overtyped by
  // itself writes its value again).
  raise(Event::Change, on_change);
}

// True means the key was dealt with here, even when it was refused or had nothing to do; false
// leaves it to the caller.
bool TextBox::key(const KeyEvent& event) {
  Application* app = form().app();
  const bool insert = app ? app->insert_mode() : true;
  auto refuse = [app](std::string reason) {
    if (app) app->refuse(std::move(reason));
  };
  auto rows = [&] { return LayoutLines(text_, inner_cols(), true); };
  auto put_at_cursor = [&](std::string_view bytes, bool over) {
    std::string candidate = text_;
    // At the end of the text CharLength is 0, so overtyping appends there. Over a CR LF it
    // replaces both bytes, which joins the two lines.
    candidate.replace(cursor_, over ? CharLength(text_, cursor_) : 0, bytes);
    edit(std::move(candidate), cursor_ + bytes.size());
  };

  switch (event.key) {
    case Key::Character: {
      auto byte = text::Cp437Byte(event.ch);
      if (!byte) {
        refuse("'" + text::Utf8(event.ch) + "' cannot be written: the file has no byte for it");
        return true;
      }
      put_at_cursor(std::string(1, static_cast<char>(*byte)), !insert);
      return true;
    }
    case Key::Enter:
      if (!multi_line) {
        refuse("a box of one line takes no Enter");
        return true;
      }
      // A new line in overtype too: replacing the character under the cursor would lose it.
      put_at_cursor("\r\n", false);
      return true;
    case Key::Backspace: {
      // Nothing to delete is not an edit: no check is asked and no change is raised.
      if (cursor_ == 0) return true;
      std::size_t from = PreviousChar(text_, cursor_);
      std::string candidate = text_;
      candidate.erase(from, cursor_ - from);
      edit(std::move(candidate), from);
      return true;
    }
    case Key::Delete: {
      if (cursor_ >= text_.size()) return true;
      std::string candidate = text_;
      candidate.erase(cursor_, CharLength(text_, cursor_));
      edit(std::move(candidate), cursor_);
      return true;
    }
    case Key::ClearBox:
      // As deleting every character would: one edit, one write.
      if (!text_.empty()) edit(std::string(), 0);
      return true;
    case Key::Left:
      set_cursor_pos(PreviousChar(text_, cursor_));
      return true;
    case Key::Right:
      set_cursor_pos(cursor_ + CharLength(text_, cursor_));
      return true;
    case Key::Home:
    case Key::End: {
      // End stops where the padding begins, where typing in insert mode has room.
      if (!multi_line) {
        set_cursor_pos(event.key == Key::Home ? 0 : PaddedEnd(text_));
        return true;
      }
      auto spans = rows();
      std::size_t line = LineOf(spans, cursor_);
      set_cursor_pos(event.key == Key::Home ? spans[line].start
                                            : std::min(RowLimit(spans, line), PaddedEnd(text_)));
      return true;
    }
    case Key::Up:
    case Key::Down:
    case Key::PageUp:
    case Key::PageDown: {
      if (!multi_line) return false;
      auto spans = rows();
      int current = static_cast<int>(LineOf(spans, cursor_));
      int step = event.key == Key::Up       ? -1
                 : event.key == Key::Down   ? 1
                 : event.key == Key::PageUp ? -inner_rows()
                                            : inner_rows();
      // Signed arithmetic lets a step above the first row go negative before it is clamped; the
      // layout has at least one row, so the upper bound is never below 0.
      auto target = static_cast<std::size_t>(
          std::clamp(current + step, 0, static_cast<int>(spans.size()) - 1));
      // The column is taken from the cursor at each key, not remembered: going down from column 10
      // to a line of 4 characters ended by CR lands on column 4, and the next Down starts from
      // there.
      std::size_t column = cursor_ - spans[static_cast<std::size_t>(current)].start;
      set_cursor_pos(std::min(spans[target].start + column, RowLimit(spans, target)));
      return true;
    }
    default:
      return false;
  }
}

void TextBox::keep_cursor_visible() {
  if (!multi_line) {
    std::size_t cols = static_cast<std::size_t>(std::max(inner_cols(), 1));
    if (cursor_ < first_visible_) first_visible_ = cursor_;
    // Scrolls just far enough to put the cursor in the last cell: with 10 columns and the cursor
    // at 25, the first byte shown becomes 16.
    if (cursor_ >= first_visible_ + cols) first_visible_ = cursor_ - cols + 1;
    // A shorter text scrolls back, so that the box shows as much of it as fits, and the cell
    // after it for the cursor.
    const std::size_t latest = text_.size() + 1 > cols ? text_.size() + 1 - cols : 0;
    // This cannot push the cursor out, as it is at most text_.size(): 12 bytes in 10 columns give
    // 3, and cells 3 to 12 include the position after the text.
    first_visible_ = std::min(first_visible_, latest);
    return;
  }
  auto spans = LayoutLines(text_, inner_cols(), true);
  std::size_t line = LineOf(spans, cursor_);
  std::size_t visible_rows = static_cast<std::size_t>(std::max(inner_rows(), 1));
  if (line < first_visible_) first_visible_ = line;
  if (line >= first_visible_ + visible_rows) first_visible_ = line - visible_rows + 1;
  if (first_visible_ >= spans.size()) first_visible_ = spans.size() - 1;
}

void TextBox::draw(Screen& screen, int top, int left, bool focused) const {
  int r0 = top + row, c0 = left + col;
  // Blanks the whole box first, because the loops below write only cells that have a byte, and a
  // shorter text would leave old glyphs behind.
  screen.fill(r0, c0, height, width, colours);
  if (height >= 3) DrawControlFrame(screen, r0, c0, height, width, colours, focused);
  int rows = inner_rows(), cols = inner_cols();
  int tr = r0 + inner_top(), tc = c0 + inner_left();
  if (!multi_line) {
    for (int i = 0; i < cols; ++i) {
      std::size_t pos = first_visible_ + static_cast<std::size_t>(i);
      if (pos >= text_.size()) break;
      screen.put(tr, tc + i, text::Cp437Glyph(static_cast<std::uint8_t>(text_[pos])), colours);
    }
    return;
  }
  auto spans = LayoutLines(text_, cols, true);
  for (int r = 0; r < rows; ++r) {
    std::size_t line = first_visible_ + static_cast<std::size_t>(r);
    if (line >= spans.size()) break;
    const LineSpan& s = spans[line];
    // A layout row can be one byte wide even when the frame leaves no columns, so the width is
    // tested here too.
    for (std::size_t p = s.start; p < s.end && static_cast<int>(p - s.start) < cols; ++p)
      screen.put(tr + r, tc + static_cast<int>(p - s.start),
                 text::Cp437Glyph(static_cast<std::uint8_t>(text_[p])), colours);
  }
}

// Fills out only when it returns true; a disabled box or a cursor row outside the view gives
// false.
bool TextBox::cursor(int top, int left, Cursor& out) const {
  if (!enabled) return false;
  Application* app = form().app();
  bool insert = app ? app->insert_mode() : true;
  int tr = top + row + inner_top(), tc = left + col + inner_left();
  int cols = inner_cols();
  if (!multi_line) {
    out = Cursor{tr, tc + std::min(static_cast<int>(cursor_ - first_visible_), cols - 1),
                 insert ? CursorShape::Underline : CursorShape::Block};
    return true;
  }
  auto spans = LayoutLines(text_, cols, true);
  std::size_t line = LineOf(spans, cursor_);
  // Converted before subtracting, since the wheel may have put the first visible row below the
  // cursor's and an unsigned difference would wrap.
  int r = static_cast<int>(line) - static_cast<int>(first_visible_);
  if (r < 0 || r >= inner_rows()) return false;  // scrolled away by the wheel
  // A line that fills the row exactly puts the cursor after its last byte one cell too far: offset
  // 10 in 10 columns is shown in cell 9.
  int c = std::min(static_cast<int>(cursor_ - spans[line].start), cols - 1);
  out = Cursor{tr + r, tc + c, insert ? CursorShape::Underline : CursorShape::Block};
  return true;
}

void TextBox::mouse(int r, int c, bool) {
  if (!enabled) return;
  // The position is relative to the control, so a click on the left frame gives -1 and counts as
  // the first column.
  int ir = r - inner_top(), ic = std::max(c - inner_left(), 0);
  if (!multi_line) {
    set_cursor_pos(std::min(first_visible_ + static_cast<std::size_t>(ic), text_.size()));
    return;
  }
  auto spans = LayoutLines(text_, inner_cols(), true);
  std::size_t line = first_visible_ + static_cast<std::size_t>(std::max(ir, 0));
  // A click below the last row counts as one on it, and RowLimit then stops a click to the right
  // of a row's text.
  if (line >= spans.size()) line = spans.size() - 1;
  set_cursor_pos(std::min(spans[line].start + static_cast<std::size_t>(ic), RowLimit(spans, line)));
}

void TextBox::wheel(int notches) {
  if (!multi_line) return;
  const auto lines = static_cast<long>(LayoutLines(text_, inner_cols(), true).size());
  // The last row may not rise above the bottom of the box: 20 rows with 5 visible scroll to row 15
  // at most. Calling keep_cursor_visible here would undo the scroll.
  const long last_top = std::max(0L, lines - std::max(inner_rows(), 1));
  const long top = static_cast<long>(first_visible_) + static_cast<long>(kWheelStep) * notches;
  first_visible_ = static_cast<std::size_t>(std::clamp(top, 0L, last_top));
}

}  // namespace veldanor::forms
