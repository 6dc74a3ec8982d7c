#pragma once

#include <cstdint>
#include <string>

namespace veldanor::air {

// A failed operation. Operations never return a failure: they throw this, and the handler
// runner turns it into StopWithFailure with the module of the form whose handler was running.
struct Failure {
  std::string message;  // "Overflow", "Disk full", ...
  int error = 0;        // the system's error number behind it, for the command line; 0: none
};

// The two ways out unwind to main as this object; main ends the process with the status.
struct ProgramExit {
  int status = 0;       // 0 after EXIT, 255 after a failure
  std::string message;  // empty for the normal end
  std::string module;   // module name of the failing form
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

[[noreturn]] void EndProgram();
[[noreturn]] void StopWithFailure(const std::string& message, const std::string& module,
                                  std::uint16_t segment, std::uint16_t offset);

// "<message> in module <NAME padded to 8> at address XXXX:XXXX"
std::string FailureReport(const ProgramExit& exit);

}  // namespace veldanor::air
