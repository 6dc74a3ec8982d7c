#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "forms/events.hpp"
#include "forms/screen.hpp"

namespace veldanor::forms {

class Form;

// A handler's verdict on a user's edit or move: nullopt takes it, a reason in plain words
// refuses it ("Permission denied").
using Refusal = std::optional<std::string>;

// Entries or rows that one notch of the mouse wheel moves.
inline constexpr int kWheelStep = 3;

enum class ControlKind { Label, TextBox, CheckBox, Button, DirList, FileList };

// The events a handler can answer; with the control's place in its form's table they name
// the handler that was running when a failure arose.
enum class Event { Load = 1, Change = 2, Click = 3, DblClick = 4, KeyPress = 5, Activate = 6 };

enum ControlFlags : unsigned {
  kNoFlags = 0,
  kMultiLine = 1u << 0,  // text box: several lines, Enter adds CR LF
  kDisabled = 1u << 1,   // drawn, but takes neither focus nor input
  kCancel = 1u << 2,     // button: Esc presses it, wherever the focus is in its form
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
  // The mouse wheel over the control, by notches (positive: down).
  virtual void wheel(int /*notches*/) {}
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

}  // namespace veldanor::forms
