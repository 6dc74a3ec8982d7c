#pragma once

#include <string>

namespace veldanor::testing {

// A mouse report in the old encoding, as terminals without SGR reporting send it: ESC [ M and
// the button, the column and the row, each as one byte plus 32 (places from 1).
inline std::string OldMouseReport(int button, int row, int col) {
  return std::string("\033[M") + static_cast<char>(32 + button) + static_cast<char>(33 + col) +
         static_cast<char>(33 + row);
}

}  // namespace veldanor::testing
