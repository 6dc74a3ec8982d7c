/*
 * Draws the toolkit's controls and turns keys and mouse presses into changes of their state.
 * Drawing adds a control's row and col to the origin of the form's inside, while mouse positions
 * arrive relative to the control itself. State is changed first and the event raised afterwards,
 * through raise and the form's run_handler, so handlers read the new state. A text box routes user
 * edits through edit() and lays its lines out afresh whenever it needs them. The two lists share
 * highlighting and scrolling, and keep parallel vectors, one element per entry, that must be
 * filled and cleared together.
 */
#include "forms/controls.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>

#include "forms/application.hpp"
#include "forms/directories.hpp"
#include "forms/form.hpp"
#include "forms/glyphs.hpp"
#include "forms/text_layout.hpp"
#include "forms/utf8.hpp"

namespace veldanor::forms {
namespace {

// Both tables share one order, which DrawFrame indexes: top left, horizontal, top right, vertical,
// bottom left, bottom right.
constexpr char32_t kSingleFrame[] = {U'┌', U'─', U'┐', U'│', U'└', U'┘'};
constexpr char32_t kDoubleFrame[] = {U'╔', U'═', U'╗', U'║', U'╚', U'╝'};

// The focused control's frame is double, and marked for terminals that draw both alike.
void DrawFrame(Screen& screen, int top, int left, int height, int width, Colours colours,
               bool focused) {
  const char32_t* f = focused ? kDoubleFrame : kSingleFrame;
  // Both are inclusive: top 2 with height 3 gives bottom 4. The loops leave out the corners, which
  // are put separately.
  int bottom = top + height - 1, right = left + width - 1;
  for (int c = left + 1; c < right; ++c) {
    screen.put(top, c, f[1], colours);
    screen.put(bottom, c, f[1], colours);
  }
  for (int r = top + 1; r < bottom; ++r) {
    screen.put(r, left, f[3], colours);
    screen.put(r, right, f[3], colours);
  }
  screen.put(top, left, f[0], colours);
  screen.put(top, right, f[2], colours);
  screen.put(bottom, left, f[4], colours);
  screen.put(bottom, right, f[5], colours);
  if (focused) screen.mark_focus_frame(top, left, height, width);
}

Colours Swapped(Colours c) { return Colours{c.fore, c.back}; }

// Buttons have a background only; their text takes whichever of black and white reads.
Colours ButtonColours(std::uint8_t back) {
  // Backgrounds 3, 7 and 9 upwards count as light and get text colour 0; the others, 8 among them,
  // get 15.
  bool light = back == 3 || back == 7 || back >= 9;
  return Colours{back, static_cast<std::uint8_t>(light ? 0 : 15)};
}

// Draws program text (UTF-8), clipped to width, from one row.
void WriteClipped(Screen& screen, int row, int col, std::string_view text, int width,
                  Colours colours, bool highlight = false) {
  screen.write(row, col, text, colours, highlight, width);
}

// This also drops the "." and ".." that readdir returns, which would otherwise be listed as
// subdirectories.
bool IsHidden(const char* name) { return name[0] == '.'; }

// Orders names by folded bytes, then the shorter first, and at last by the exact bytes. Without
// that last step "Makefile" and "makefile" would count as equal and their order would be left to
// the sort.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // Only ASCII is folded; the bytes of longer UTF-8 characters compare by value, so accented
  // letters come after the ASCII ones.
  auto lower = [](unsigned char ch) { return ch < 0x80 ? std::tolower(ch) : ch; };
  auto ia = a.begin(), ib = b.begin();
  for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
    int ca = lower(static_cast<unsigned char>(*ia)), cb = lower(static_cast<unsigned char>(*ib));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// A relative path "." names the current directory, so its entries are named by their own.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  // The root already ends in a slash: "/" and "usr" give "/usr", not "//usr".
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// Asks about the open directory itself, through its descriptor, and with the effective user and
// group, which are the ones fstatat is checked against.
bool Searchable(DIR* dir) { return faccessat(dirfd(dir), ".", X_OK, AT_EACCESS) == 0; }

// Whether a directory entry is of the kind (S_IFDIR, S_IFREG). The kind that readdir gives,
// which most file systems fill in, saves a stat per name, 100,000 of them for the directory
// list of a directory of 100,000 files. Links and unknown kinds are asked of stat, which
// follows links. In a directory that may not be searched stat fails for every name, which
// leaves them all out, so readdir's kind is not trusted there.
bool EntryIs(mode_t kind, DIR* dir, const dirent& entry, bool searchable) {
  if (searchable && entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
    return static_cast<mode_t>(DTTOIF(entry.d_type)) == kind;
  struct stat st {};
  // A dangling link makes fstatat fail, so it is of neither kind and stays out of both lists.
  return fstatat(dirfd(dir), entry.d_name, &st, 0) == 0 && (st.st_mode & S_IFMT) == kind;
}

// The name under which the directory of a relative path is listed in its parent; "." when
// the parent cannot be read or does not list it (the root, a mount point).
std::string ListedName(const std::string& path) {
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so "src" is taken whole; "../src"
  // gives "src". Only a path ending in "." or ".." has to be looked up in the parent.
  const std::string last = path.substr(path.rfind('/') + 1);
  if (last != "." && last != "..") return last;
  struct stat self {};
  if (stat(path.c_str(), &self) != 0) return ".";
  DIR* parent = opendir(JoinPath(path, "..").c_str());
  if (!parent) return ".";
  std::string name = ".";
  while (const dirent* entry = readdir(parent)) {
    const std::string_view candidate = entry->d_name;
    // The inode number that readdir already gave rules out other entries without a stat. It is
    // unique only within one file system, hence the device check below.
    if (entry->d_ino != self.st_ino || candidate == "." || candidate == "..") continue;
    struct stat st {};
    // Links are not followed, so an entry matches by its own inode and not by that of a directory
    // it points to.
    if (fstatat(dirfd(parent), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == self.st_dev && st.st_ino == self.st_ino) {
      // Copied before closedir, since candidate points into the directory stream's storage.
      name = candidate;
      break;
    }
  }
  closedir(parent);
  return name;
}

// The row that shows a position: the last one starting at or before it.
std::size_t LineOf(const std::vector<LineSpan>& spans, std::size_t pos) {
  // With rows starting at 0, 10 and 14, position 12 is on row 1. No spans at all also gives 0, so
  // a caller that indexes spans with the result needs at least one.
  std::size_t line = 0;
  for (std::size_t i = 0; i < spans.size(); ++i)
    if (pos >= spans[i].start) line = i;
  return line;
}

// The last cursor position on a row: on a wrapped row the end is the next row's start, so the
// cursor stays one before it.
std::size_t RowLimit(const std::vector<LineSpan>& spans, std::size_t line) {
  const LineSpan& s = spans[line];
  // With wrapped rows from 0 to 10 and 10 to 15, the limit of the first is 9, because LineOf puts
  // position 10 on the second. An empty row has nothing to step back to and keeps its end.
  if (!s.hard_break && line + 1 < spans.size() && s.end > s.start) return s.end - 1;
  return s.end;
}

char32_t FoldAscii(char32_t ch) { return ch < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(ch))) : ch; }

}  // namespace

// ---------------------------------------------------------------------------------------------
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
  // Half-open on both axes: row 2 with height 3 takes form rows 2, 3 and 4. A hidden control
  // contains nothing.
  return visible && r >= row && r < row + height && c >= col && c < col + width;
}

bool Control::cursor(int, int, Cursor&) const { return false; }

void Control::raise(Event event, const std::function<void()>& handler) {
  if (handler) form_.run_handler(index_, event, handler);
}

// ---------------------------------------------------------------------------------------------
std::vector<std::string> WrapCaption(std::string_view caption, int width) {
  // Laid out one byte a character, since each character takes one cell whatever its length in
  // UTF-8; `starts` leads back to the caption's bytes.
  std::string cells;
  // For "né!" cells becomes "nx!" and starts holds 0, 1, 3 and 4, so the span from 1 to 2 leads
  // back to the two bytes of the accented letter.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < caption.size();) {
    const std::size_t length = Utf8CharacterLength(caption, i);
    starts.push_back(i);
    cells += length == 1 ? caption[i] : 'x';
    i += length;
  }
  // The closing entry serves a span that stops at the end of cells; without it starts[span.end]
  // would read past the vector.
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
  // Wrapped again at each draw, so a changed caption or width needs no further step. Rows beyond
  // the height are not drawn.
  auto rows = WrapCaption(caption, width);
  for (int r = 0; r < height && r < static_cast<int>(rows.size()); ++r)
    WriteClipped(screen, top + row + r, left + col, rows[r], width, colours);
}

void Label::mouse(int, int, bool) { raise(Event::Click, on_click); }

// ---------------------------------------------------------------------------------------------
Button::Button(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index), caption(spec.caption) {}

void Button::click() { raise(Event::Click, on_click); }

void Button::draw(Screen& screen, int top, int left, bool focused) const {
  Colours c = ButtonColours(colours.back);
  int r0 = top + row, c0 = left + col;
  screen.fill(r0, c0, height, width, c);
  if (height >= 3) DrawFrame(screen, r0, c0, height, width, c, focused);
  int inner = height >= 3 ? width - 2 : width;
  int text_row = r0 + height / 2;
  // Counted in characters, not UTF-8 bytes, so that accented captions stay centred.
  int len = std::min(static_cast<int>(DecodeUtf8Text(caption).size()), inner);
  // A framed button 12 wide has 10 inner cells, so "OK" starts at c0 + 1 + 4. A caption too long
  // for them has len equal to inner and starts at the first one.
  int start = c0 + (height >= 3 ? 1 : 0) + (inner - len) / 2;
  WriteClipped(screen, text_row, start, caption, len, focused ? Swapped(c) : c, focused);
}

bool Button::key(const KeyEvent& event) {
  if (event.key == Key::Enter || (event.key == Key::Character && event.ch == U' ')) {
    click();
    return true;
  }
  return false;
}

void Button::mouse(int, int, bool) { click(); }

// ---------------------------------------------------------------------------------------------
CheckBox::CheckBox(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index), caption(spec.caption) {}

// Keys and mouse both come through here; code that assigns checked directly changes the mark
// without raising Click.
void CheckBox::click() {
  checked = !checked;
  raise(Event::Click, on_click);
}

void CheckBox::draw(Screen& screen, int top, int left, bool focused) const {
  int r0 = top + row, c0 = left + col;
  screen.fill(r0, c0, height, width, colours);
  Colours box = focused ? Swapped(colours) : colours;
  std::string mark = checked ? "[X]" : "[ ]";
  WriteClipped(screen, r0, c0, mark, width, box, focused);
  // The mark takes three cells, and the fill above leaves the fourth blank as a gap.
  WriteClipped(screen, r0, c0 + 4, caption, width - 4, box, focused);
}

bool CheckBox::key(const KeyEvent& event) {
  // Enter is not taken here, unlike on a button, and so passes on to the form.
  if (event.key == Key::Character && event.ch == U' ') {
    click();
    return true;
  }
  return false;
}

void CheckBox::mouse(int, int, bool) { click(); }

// ---------------------------------------------------------------------------------------------
TextBox::TextBox(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index),
      multi_line((spec.flags & kMultiLine) != 0),
      text_(spec.caption) {}

// From height 3 a frame takes one cell on each side: 5 by 20 leaves 3 rows of 18 columns, starting
// at 1, 1. A lower box has no frame and uses all its cells. These four methods and draw must keep
// the same threshold, or text and cursor would land on the frame.
int TextBox::inner_rows() const { return height >= 3 ? height - 2 : height; }
int TextBox::inner_cols() const { return height >= 3 ? width - 2 : width; }
int TextBox::inner_top() const { return height >= 3 ? 1 : 0; }
int TextBox::inner_left() const { return height >= 3 ? 1 : 0; }

// Sets the text from program code: accept and max_length are not consulted, and only kMaxLength
// cuts it. Equal text returns before Change is raised, so a Change handler that sets the same
// value again does not call itself endlessly.
void TextBox::set_text(std::string text) {
  if (text.size() > kMaxLength) text.resize(kMaxLength);
  if (text == text_) return;
  text_ = std::move(text);
  cursor_ = SnapPosition(text_, cursor_);
  keep_cursor_visible();
  raise(Event::Change, on_change);
}

// Does not run on_change, even when the text differs. The cursor is still snapped, since the new
// text may be shorter than the old.
void TextBox::set_text_quietly(std::string text) {
  if (text.size() > kMaxLength) text.resize(kMaxLength);
  text_ = std::move(text);
  cursor_ = SnapPosition(text_, cursor_);
  keep_cursor_visible();
}

void TextBox::set_cursor_pos(std::size_t pos) {
  cursor_ = SnapPosition(text_, pos);
  keep_cursor_visible();
}

// Typed and deleted text both pass through here. The whole edited text is tried as a candidate, so
// a refusal by length or by accept leaves text_ and the cursor untouched and only beeps.
void TextBox::edit(std::string candidate, std::size_t new_cursor) {
  Application* app = form().app();
  // With a limit of 8, a letter typed into "AB" and six NULs makes nine bytes; the text before the
  // padding still fits, so the last NUL is cut off and the edit goes through.
  const std::size_t limit = std::min(max_length, kMaxLength);
  // The NUL bytes that pad a field's end are free room. No typed byte is NUL, so that padding
  // always lies after the cursor.
  if (candidate.size() > limit && PaddedEnd(candidate) <= limit) candidate.resize(limit);
  if (candidate.size() > limit || (accept && !accept(candidate))) {
    if (app) app->beep();
    return;
  }
  text_ = std::move(candidate);
  cursor_ = SnapPosition(text_, new_cursor);
  keep_cursor_visible();
  // Every user edit is a change, even one that leaves the same text (a digit overtyped by
  // itself writes its value again).
  raise(Event::Change, on_change);
}

bool TextBox::key(const KeyEvent& event) {
  Application* app = form().app();
  // A form without an application behaves as in insert mode, and its refusals are silent.
  const bool insert = app ? app->insert_mode() : true;
  auto beep = [app] {
    if (app) app->beep();
  };
  auto rows = [&] { return LayoutLines(text_, inner_cols(), true); };
  // Overtyping replaces the whole character under the cursor, whatever its CharLength, and leaves
  // the cursor after the new bytes.
  auto put_at_cursor = [&](std::string_view bytes, bool over) {
    std::string candidate = text_;
    candidate.replace(cursor_, over ? CharLength(text_, cursor_) : 0, bytes);
    edit(std::move(candidate), cursor_ + bytes.size());
  };

  switch (event.key) {
    case Key::Character: {
      auto byte = Cp437Byte(event.ch);
      if (!byte) {
        beep();
        return true;
      }
      put_at_cursor(std::string(1, static_cast<char>(*byte)), !insert);
      return true;
    }
    case Key::Enter:
      if (!multi_line) {
        beep();
        return true;
      }
      // A new line in overtype too: replacing the character under the cursor would lose it.
      put_at_cursor("\r\n", false);
      return true;
    case Key::Backspace: {
      // With nothing to erase the key is still taken, but no edit is made, so neither a beep nor a
      // Change follows. Delete at the end of the text does the same.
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
      // A single line has no rows to move between, so these keys are left to the form.
      if (!multi_line) return false;
      auto spans = rows();
      int current = static_cast<int>(LineOf(spans, cursor_));
      int step = event.key == Key::Up       ? -1
                 : event.key == Key::Down   ? 1
                 : event.key == Key::PageUp ? -inner_rows()
                                            : inner_rows();
      // Clamping lets a page step stop at the first or last row: from row 1 with 5 visible rows,
      // PageUp aims at -4 and lands on 0.
      auto target = static_cast<std::size_t>(
          std::clamp(current + step, 0, static_cast<int>(spans.size()) - 1));
      // The column is taken from the cursor each time and is not remembered: from column 8 through
      // a final row of 3 characters the cursor lands at 3, and the next move starts from there.
      std::size_t column = cursor_ - spans[static_cast<std::size_t>(current)].start;
      set_cursor_pos(std::min(spans[target].start + column, RowLimit(spans, target)));
      return true;
    }
    default:
      return false;
  }
}

// Must follow each change of text_ or cursor_, as draw and cursor rely on it. first_visible_
// counts bytes in a single-line box but layout rows in a multi-line one, and it moves only as far
// as the cursor requires.
void TextBox::keep_cursor_visible() {
  if (!multi_line) {
    std::size_t cols = static_cast<std::size_t>(std::max(inner_cols(), 1));
    if (cursor_ < first_visible_) first_visible_ = cursor_;
    // With 10 columns and first_visible_ 0, cursor 10 moves it to 1, which puts the cursor in the
    // last cell. The condition also keeps the unsigned subtraction from wrapping.
    if (cursor_ >= first_visible_ + cols) first_visible_ = cursor_ - cols + 1;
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
  screen.fill(r0, c0, height, width, colours);
  if (height >= 3) DrawFrame(screen, r0, c0, height, width, colours, focused);
  int rows = inner_rows(), cols = inner_cols();
  int tr = r0 + inner_top(), tc = c0 + inner_left();
  if (!multi_line) {
    for (int i = 0; i < cols; ++i) {
      std::size_t pos = first_visible_ + static_cast<std::size_t>(i);
      // Each byte is one cell, so a position in the text is also a column; cells after the end
      // keep the fill.
      if (pos >= text_.size()) break;
      screen.put(tr, tc + i, Cp437Glyph(static_cast<std::uint8_t>(text_[pos])), colours);
    }
    return;
  }
  auto spans = LayoutLines(text_, cols, true);
  for (int r = 0; r < rows; ++r) {
    std::size_t line = first_visible_ + static_cast<std::size_t>(r);
    if (line >= spans.size()) break;
    const LineSpan& s = spans[line];
    // The column test keeps a span longer than the interior from running over the right side of
    // the frame.
    for (std::size_t p = s.start; p < s.end && static_cast<int>(p - s.start) < cols; ++p)
      screen.put(tr + r, tc + static_cast<int>(p - s.start),
                 Cp437Glyph(static_cast<std::uint8_t>(text_[p])), colours);
  }
}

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
  int r = static_cast<int>(line) - static_cast<int>(first_visible_);
  // The cursor may stand after the last character of a row that does not wrap. When that row fills
  // all 18 columns the offset is 18, and the limit of 17 keeps the cursor off the frame.
  int c = std::min(static_cast<int>(cursor_ - spans[line].start), cols - 1);
  out = Cursor{tr + r, tc + c, insert ? CursorShape::Underline : CursorShape::Block};
  return true;
}

void TextBox::mouse(int r, int c, bool) {
  if (!enabled) return;
  // A press on the left side of the frame counts as the first column, since a negative offset
  // would wrap when made unsigned.
  int ir = r - inner_top(), ic = std::max(c - inner_left(), 0);
  if (!multi_line) {
    set_cursor_pos(std::min(first_visible_ + static_cast<std::size_t>(ic), text_.size()));
    return;
  }
  auto spans = LayoutLines(text_, inner_cols(), true);
  std::size_t line = first_visible_ + static_cast<std::size_t>(std::max(ir, 0));
  // A press below the text goes to the last row, and RowLimit then holds the column to what that
  // row has.
  if (line >= spans.size()) line = spans.size() - 1;
  set_cursor_pos(std::min(spans[line].start + static_cast<std::size_t>(ic), RowLimit(spans, line)));
}

// ---------------------------------------------------------------------------------------------
ListBase::ListBase(const ControlSpec& spec, Form& form, int index)
    : Control(spec, form, index) {}

// Takes entry numbers out of range, so key handling can add or subtract freely and leave the
// limits to this method. An empty list has highlight -1.
void ListBase::highlight(int entry) {
  if (count() == 0) {
    highlight_ = -1;
    top_entry_ = 0;
    return;
  }
  highlight_ = std::clamp(entry, 0, count() - 1);
  int rows = std::max(visible_rows(), 1);
  if (highlight_ < top_entry_) top_entry_ = highlight_;
  // With 5 visible rows and top_entry_ 0, entry 7 moves the top to 3, so that entries 3 to 7 show
  // and the highlight is on the last row.
  if (highlight_ >= top_entry_ + rows) top_entry_ = highlight_ - rows + 1;
}

bool ListBase::move_key(const KeyEvent& event) {
  int rows = std::max(visible_rows(), 1);
  int h = highlight_;
  switch (event.key) {
    case Key::Up: highlight(h < 0 ? 0 : h - 1); return true;
    case Key::Down: highlight(h < 0 ? 0 : h + 1); return true;
    case Key::Home: highlight(0); return true;
    case Key::End: highlight(count() - 1); return true;
    case Key::PageUp: highlight(h < 0 ? 0 : h - rows); return true;
    case Key::PageDown: highlight(h < 0 ? 0 : h + rows); return true;
    case Key::Character: {
      // A typed letter moves to the next entry that begins with it, wrapping.
      char32_t wanted = FoldAscii(event.ch);
      // Starts after the highlight and comes to it last: from entry 2 of 5 the order is 3, 4, 0,
      // 1, 2. Repeating a letter therefore cycles through its entries, and with no highlight the
      // search starts at 0.
      for (int step = 1; step <= count(); ++step) {
        int i = ((h < 0 ? -1 : h) + step) % count();
        if (i < 0) i += count();
        const auto& label = labels_[static_cast<std::size_t>(i)];
        if (!label.empty() && FoldAscii(label[0]) == wanted) {
          highlight(i);
          break;
        }
      }
      return true;
    }
    default: return false;
  }
}

// Row 0 is the top of the frame, so with top_entry_ 10 a press on row 3 means entry 12. The frame
// rows and the blank rows after the last entry give -1, which callers must test before using the
// result.
int ListBase::entry_at(int r) const {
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
    const auto& label = labels_[static_cast<std::size_t>(entry)];
    // Half the width is kept for names in deep paths: with 20 inner cells, all levels from 10 down
    // share one indent.
    int indent = std::min(indents_[static_cast<std::size_t>(entry)], inner / 2);
    for (int i = 0; i < inner; ++i) {
      int k = i - indent;
      char32_t glyph = k >= 0 && k < static_cast<int>(label.size())
                           ? label[static_cast<std::size_t>(k)]
                           : U' ';
      // Blank cells are written too, so the highlight covers the full inner width and not just the
      // name.
      screen.put(r0 + 1 + r, c0 + 1 + i, glyph, c, selected);
    }
  }
  if (top_entry_ > 0) screen.put(r0, c0 + width - 2, U'↑', colours);
  if (top_entry_ + visible_rows() < count())
    screen.put(r0 + height - 1, c0 + width - 2, U'↓', colours);
  // The scroll arrows stand on the frame and share its mark.
  if (focused) screen.mark_focus_frame(r0, c0, height, width);
}

// ---------------------------------------------------------------------------------------------
DirList::DirList(const ControlSpec& spec, Form& form, int index) : ListBase(spec, form, index) {}

// Reads the directory before touching the list, so on false the old entries, path and highlight
// remain. Setting the current path again rereads it without asking accept or raising Change.
bool DirList::set_path(std::string path) {
  if (path.empty()) return false;
  if (path != path_ && accept && !accept(path)) return false;
  DIR* dir = OpenDirectoryListing(path);
  // A directory that may be entered but not read has nothing to list, but its levels are
  // known from its path, and they are the way back up.
  if (!dir && errno != EACCES) return false;
  std::vector<std::string> subdirs;
  const bool searchable = dir != nullptr && Searchable(dir);
  // The condition only skips the loop when the directory could not be opened; the end of the
  // entries leaves it by the break.
  while (dir) {
    const dirent* entry = readdir(dir);
    if (!entry) break;
    if (IsHidden(entry->d_name)) continue;
    if (EntryIs(S_IFDIR, dir, *entry, searchable)) subdirs.emplace_back(entry->d_name);
  }
  if (dir) closedir(dir);
  std::sort(subdirs.begin(), subdirs.end(), LessIgnoringCase);

  labels_.clear();
  indents_.clear();
  paths_.clear();
  auto add = [this](const std::string& label, int indent, std::string entry_path) {
    labels_.push_back(SanitizedName(label));
    indents_.push_back(indent);
    paths_.push_back(std::move(entry_path));
  };
  if (path.front() == '/') {
    // The levels from the root down to the path itself.
    add("/", 0, "/");
    for (std::size_t pos = 1; pos <= path.size();) {
      std::size_t slash = path.find('/', pos);
      if (slash == std::string::npos) slash = path.size();
      // count() is taken before add appends, so it serves as the depth: "/usr/lib" gives "/" at 0,
      // "usr" at 1 with path "/usr", and "lib" at 2 with the full path. Empty pieces between
      // doubled slashes are skipped.
      if (slash > pos) add(path.substr(pos, slash - pos), count(), path.substr(0, slash));
      pos = slash + 1;
    }
  } else {
    // Nothing above is known by name: the way up, then the directory itself.
    add("..", 0, JoinPath(path, ".."));
    add(ListedName(path), 1, path);
  }
  // Must be taken before the subdirectories are added, while the last entry is still the directory
  // itself.
  const int current = count() - 1;
  for (const auto& name : subdirs) add(name, current + 1, JoinPath(path, name));
  // Compared before the move below empties path.
  bool changed = path != path_;
  path_ = std::move(path);
  top_entry_ = 0;
  // Comes after the reset of top_entry_, so that the list scrolls down from the root only as far
  // as the current level needs.
  highlight(current);
  if (changed) raise(Event::Change, on_change);
  return true;
}

std::string DirList::entry_path(int entry) const {
  if (entry < 0 || entry >= count()) return {};
  return paths_[static_cast<std::size_t>(entry)];
}

void DirList::enter(int entry) {
  if (entry < 0) return;
  // entry_path returns a copy, which matters because set_path clears paths_ while it still uses
  // the path.
  if (!set_path(entry_path(entry))) {
    if (Application* app = form().app()) app->beep();
  }
}

bool DirList::key(const KeyEvent& event) {
  if (event.key == Key::Enter) {
    enter(highlight_);
    return true;
  }
  return move_key(event);
}

void DirList::mouse(int r, int, bool double_click) {
  int entry = entry_at(r);
  if (entry < 0) return;
  highlight(entry);
  if (double_click) enter(entry);
}

// ---------------------------------------------------------------------------------------------
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // '*' and '?' in any letter case, as the old file lists matched.
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes after it. For
      // "*.txt" and "a.b.txt" the first dot leads to a mismatch at "b", and the retries then go on
      // to the second dot.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so anything left in the pattern but stars means no match: "a?" does
  // not match "a".
  return p == pattern.size();
}

FileList::FileList(const ControlSpec& spec, Form& form, int index)
    : ListBase(spec, form, index), pattern(spec.caption) {}

// The path is stored even if the directory cannot be opened, which leaves an empty list. The
// pattern is applied only here, so a change to it shows after the next call.
void FileList::set_path(std::string path) {
  path_ = std::move(path);
  names_.clear();
  labels_.clear();
  indents_.clear();
  if (DIR* dir = OpenDirectoryListing(path_)) {
    const bool searchable = Searchable(dir);
    while (dirent* entry = readdir(dir)) {
      if (IsHidden(entry->d_name) || !MatchesPattern(entry->d_name, pattern)) continue;
      if (EntryIs(S_IFREG, dir, *entry, searchable)) names_.emplace_back(entry->d_name);
    }
    closedir(dir);
  }
  std::sort(names_.begin(), names_.end(), LessIgnoringCase);
  for (const auto& name : names_) {
    labels_.push_back(SanitizedName(name));
    indents_.push_back(0);
  }
  // No file is highlighted after a reload, so file_name() is empty until the user picks one.
  highlight_ = -1;
  top_entry_ = 0;
}

std::string FileList::file_name() const {
  if (highlight_ < 0 || highlight_ >= count()) return {};
  return names_[static_cast<std::size_t>(highlight_)];
}

bool FileList::key(const KeyEvent& event) {
  int code = -1;
  if (event.key == Key::Enter) {
    // Click is raised before the KeyPress with code 13 that follows below, so Enter runs both
    // handlers in that order.
    raise(Event::Click, on_click);
    code = 13;
  } else if (event.key == Key::Escape) {
    code = 27;
  } else if (event.key == Key::Backspace) {
    code = 8;
  } else if (event.key == Key::Character) {
    // The highlight moves first, so the KeyPress handler already sees the entry found. A character
    // outside code page 437 still moves it but raises no KeyPress.
    move_key(event);
    if (auto byte = Cp437Byte(event.ch)) code = *byte;
  } else if (!move_key(event)) {
    return false;
  }
  // The lambda makes a handler that is never empty, so the test in raise would not notice an unset
  // on_keypress, and calling that would throw. Hence the test here.
  if (code >= 0 && on_keypress) raise(Event::KeyPress, [this, code] { on_keypress(code); });
  return true;
}

void FileList::mouse(int r, int, bool double_click) {
  int entry = entry_at(r);
  if (entry < 0) return;
  highlight(entry);
  // The highlight is already set, so the handler can ask file_name() for the pressed file. A
  // double click raises Click and then DblClick.
  raise(Event::Click, on_click);
  if (double_click) raise(Event::DblClick, on_dblclick);
}

}  // namespace veldanor::forms
