#pragma once

#include <string>
#include <vector>

#include "forms/screen.hpp"
#include "forms/status_line.hpp"

namespace veldanor::forms {

// Where the forms are shown: the terminal, or a test's record of what reached it.
class Display {
 public:
  // The grid as composed, with the row below it.
  virtual void draw(const Screen& screen, const StatusLine& status) = 0;
  virtual void beep() = 0;
  // Leaves the forms, shows the lines of plain text, waits for a key, and takes the forms back.
  virtual void show_outside(const std::vector<std::string>& lines) = 0;

 protected:
  ~Display() = default;
};

}  // namespace veldanor::forms
