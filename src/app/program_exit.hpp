#pragma once

#include <cstdint>
#include <string>

namespace veldanor::app {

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

}  // namespace veldanor::app
