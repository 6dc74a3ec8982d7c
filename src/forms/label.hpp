#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control.hpp"

namespace veldanor::forms {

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

}  // namespace veldanor::forms
