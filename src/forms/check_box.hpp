/*
 * Declares a two-state control: click() flips the mark and then raises Click, so the handler reads
 * the new state, and Space and mouse presses both lead there.
 */
#pragma once

#include <functional>
#include <string>

#include "forms/control.hpp"

namespace veldanor::forms {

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

}  // namespace veldanor::forms
