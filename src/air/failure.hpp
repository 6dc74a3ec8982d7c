#pragma once

#include <string>

namespace veldanor::air {

// A failed operation. Operations never return a failure: they throw this, and the handler
// runner turns it into the program's failure exit with the module of the form whose handler
// was running.
struct Failure {
  std::string message;  // "Overflow", "Disk full", ...
  int error = 0;        // the system's error number behind it, for the command line; 0: none
};

}  // namespace veldanor::air
