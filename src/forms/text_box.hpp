#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "forms/control.hpp"

namespace veldanor::forms {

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

  // What the box holds, in words, for saying that a keystroke found no room: "the name holds
  // at most 30 characters".
  std::string contents_name = "the box";

  std::function<void()> on_change;
  // Asked before a user edit takes effect; a refusal refuses the keystroke with a beep and its
  // reason, and leaves the text as it was.
  std::function<Refusal(std::string_view candidate)> check;

  void draw(Screen& screen, int top, int left, bool focused) const override;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;
  // Scrolls a multi-line box's rows, leaving the cursor where it is in the text: the next key
  // that moves or edits brings it back into view.
  void wheel(int notches) override;
  bool cursor(int top, int left, Cursor& out) const override;

 private:
  int inner_rows() const;
  int inner_cols() const;
  int inner_top() const;  // relative to the control
  int inner_left() const;
  void edit(std::string candidate, std::size_t new_cursor);
  void keep_cursor_visible();

  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t first_visible_ = 0;  // first byte shown (single line) or first line (multi-line)
};

}  // namespace veldanor::forms
