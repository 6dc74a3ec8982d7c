/*
 * Declares a push button whose click() is the single path for keys and mouse alike; code that
 * calls it directly raises the same event as a press.
 */
#pragma once

#include <functional>
#include <string>

#include "forms/control.hpp"

namespace veldanor::forms {

class Button : public Control {
 public:
  Button(const ControlSpec& spec, Form& form, int index);
  std::string caption;
  bool cancel;  // Esc presses it (kCancel)
  std::function<void()> on_click;
  void click();
  void draw(Screen& screen, int top, int left, bool focused) const override;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;
};

}  // namespace veldanor::forms
