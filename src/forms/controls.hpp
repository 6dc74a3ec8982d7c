#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/events.hpp"
#include "forms/screen.hpp"

namespace veldanor::forms {

class Form;

enum class ControlKind { Label, TextBox, CheckBox, Button, DirList, FileList };

// The events a handler can answer; with the control's place in its form's table they name
// the handler that was running when a failure arose.
enum class Event { Load = 1, Change = 2, Click = 3, DblClick = 4, KeyPress = 5, Activate = 6 };

enum ControlFlags : unsigned {
  kNoFlags = 0,
  kMultiLine = 1u << 0,  // text box: several lines, Enter adds CR LF
  kDisabled = 1u << 1,   // drawn, but takes neither focus nor input
};

// One row of a form's control table.
struct ControlSpec {
  ControlKind kind;
  std::string_view name;
  int row;
  int col;
  int height;
  int width;
  Colours colours;  // command buttons use the background only
  // The caption, in UTF-8 as all program text; the initial text of a text box, in code page 437
  // bytes as the file holds them; the pattern of a file list.
  std::string_view caption;
  int tab_index;
  unsigned flags = kNoFlags;
};

class Control {
 public:
  Control(const ControlSpec& spec, Form& form, int index);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  Form& form() const { return form_; }
  int index() const { return index_; }  // place in the form's table

  int row, col, height, width;  // inside the form's frame
  Colours colours;
  int tab_index;
  bool tab_stop;  // lists, text boxes, check boxes and buttons by default
  bool visible = true;
  bool enabled = true;

  bool can_take_focus() const { return tab_stop && visible && enabled; }
  bool contains(int form_row, int form_col) const;

  // Drawn at the form's inside origin (screen row and column of the inside's top-left).
  virtual void draw(Screen& screen, int top, int left, bool focused) const = 0;
  // Offered first to the focused control; false passes the key on to the form.
  virtual bool key(const KeyEvent&) { return false; }
  // A mouse press at a position relative to the control's top-left cell.
  virtual void mouse(int /*row*/, int /*col*/, bool /*double_click*/) {}
  // Where the terminal cursor belongs while the control has the focus, if anywhere.
  virtual bool cursor(int top, int left, Cursor& out) const;

 protected:
  // Runs a handler of this control through the application's handler runner.
  void raise(Event event, const std::function<void()>& handler);

 private:
  ControlKind kind_;
  std::string name_;
  Form& form_;
  int index_;
};

class Label : public Control {
 public:
  Label(const ControlSpec& spec, Form& form, int index);
  std::string caption;
  std::function<void()> on_click;
  void draw(Screen& screen, int top, int left, bool focused) const override;
  void mouse(int row, int col, bool double_click) override;
};

// Rows of a label or caption broken after the last blank that fits, counted in characters;
// blanks that start a row are kept, a word longer than the width is cut.
std::vector<std::string> WrapCaption(std::string_view caption, int width);

class Button : public Control {
 public:
  Button(const ControlSpec& spec, Form& form, int index);
  std::string caption;
  std::function<void()> on_click;
  void click();
  void draw(Screen& screen, int top, int left, bool focused) const override;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;
};

class CheckBox : public Control {
 public:
  CheckBox(const ControlSpec& spec, Form& form, int index);
  std::string caption;
  bool checked = false;  // the mark; flips before every Click
  std::function<void()> on_click;
  void click();
  void draw(Screen& screen, int top, int left, bool focused) const override;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;
};

// Holds raw bytes (any value, CR and LF included) and draws them as code page 437.
// Boxes three or more rows high have a one-cell frame.
class TextBox : public Control {
 public:
  static constexpr std::size_t kMaxLength = 32767;

  TextBox(const ControlSpec& spec, Form& form, int index);

  const std::string& text() const { return text_; }
  // An assignment of a different text runs on_change before it returns; the same text does
  // nothing.
  void set_text(std::string text);
  // Shows a text read from somewhere else without raising on_change.
  void set_text_quietly(std::string text);

  bool multi_line;
  std::size_t cursor_pos() const { return cursor_; }
  void set_cursor_pos(std::size_t pos);

  // The most bytes a user edit may leave. An edit that would go past it is still taken when
  // enough NUL bytes end the text after the cursor: a fixed-width field is padded with them,
  // so they are free room and go from the end. Otherwise it is refused with a beep.
  std::size_t max_length = kMaxLength;

  std::function<void()> on_change;
  // Asked before a user edit takes effect; false refuses the keystroke with a beep and leaves
  // the text as it was.
  std::function<bool(std::string_view candidate)> accept;

  void draw(Screen& screen, int top, int left, bool focused) const override;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;
  bool cursor(int top, int left, Cursor& out) const override;

 private:
  int inner_rows() const;
  int inner_cols() const;
  int inner_top() const;   // relative to the control
  int inner_left() const;
  void edit(std::string candidate, std::size_t new_cursor);
  void keep_cursor_visible();

  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t first_visible_ = 0;  // first byte shown (single line) or first line (multi-line)
};

// The entries of a list control, with the highlighted one and the scroll position.
class ListBase : public Control {
 public:
  ListBase(const ControlSpec& spec, Form& form, int index);
  int count() const { return static_cast<int>(labels_.size()); }
  int highlighted() const { return highlight_; }  // -1: none
  void highlight(int entry);
  void draw(Screen& screen, int top, int left, bool focused) const override;

 protected:
  // Moves the highlight for the list keys; true when the key was a list key.
  bool move_key(const KeyEvent& event);
  int visible_rows() const { return height - 2; }
  int entry_at(int row) const;  // entry under a row relative to the control, or -1
  std::vector<std::u32string> labels_;
  std::vector<int> indents_;
  int highlight_ = -1;
  int top_entry_ = 0;
};

// The levels from the root down to Path, then the subdirectories of Path. A relative Path
// names a directory from the current one, for when its absolute name cannot be known: the
// list is then the way up (".."), the directory itself and its subdirectories, each by a
// path relative to the current directory too. Paths of any length can be shown.
class DirList : public ListBase {
 public:
  DirList(const ControlSpec& spec, Form& form, int index);
  const std::string& path() const { return path_; }
  // Reads the directory and makes it the Path, raising on_change when it differs. False, with
  // nothing changed, when the directory cannot be opened; one that may be entered but not
  // read becomes the Path with its levels and no subdirectories.
  bool set_path(std::string path);
  std::string entry_path(int entry) const;
  std::function<void()> on_change;
  // Asked when Path would change; false refuses the change (the list stays as it was).
  std::function<bool(const std::string& path)> accept;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;

 private:
  void enter(int entry);
  std::string path_;
  std::vector<std::string> paths_;  // raw bytes, for opening
};

// Regular, non-hidden files of Path whose names match Pattern ("*.AIR": any letter case),
// sorted by name ignoring case.
class FileList : public ListBase {
 public:
  FileList(const ControlSpec& spec, Form& form, int index);
  const std::string& path() const { return path_; }
  void set_path(std::string path);  // reads the directory again
  std::string pattern;
  std::string file_name() const;  // the highlighted name, raw bytes; empty when none
  std::function<void()> on_click;
  std::function<void()> on_dblclick;
  std::function<void(int key_code)> on_keypress;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;

 private:
  std::string path_;
  std::vector<std::string> names_;  // raw bytes
};

bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace veldanor::forms
