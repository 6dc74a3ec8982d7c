#pragma once

#include <string>

#include "forms/screen.hpp"

namespace veldanor::forms {

// What the row below the forms says, where the terminal has a row to spare.
struct StatusLine {
  std::string name;     // raw bytes: the open file's path, or the highlighted entry's name
  std::string message;  // a refusal or an undo while it lasts, shown in place of the name
  bool insert = true;   // the one mode of every text box
  friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

// The row as drawn, `width` cells of glyphs that are safe to draw: the message, cut at its end
// with "..." where it is too long, or else the name, shortened from the left so, then INS or
// OVR at the end.
std::u32string StatusRow(const StatusLine& line, int width = kScreenCols);

}  // namespace veldanor::forms
