/*
 * Builds and throws the object that ends the run, and words its failure report.
 */
#include "app/program_exit.hpp"

namespace veldanor::app {

namespace {

std::string Hex4(std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  // Filled from the right, lowest digit first: 0x0203 gives 3, 0, 2, 0 and reads "0203".
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return text;
}

}  // namespace

// The default values stand for the normal end: status 0 and no message.
void EndProgram() { throw ProgramExit{}; }

void StopWithFailure(const std::string& message, const std::string& module, std::uint16_t segment,
                     std::uint16_t offset) {
  throw ProgramExit{255, message, module, segment, offset};
}

std::string FailureReport(const ProgramExit& exit) {
  std::string module = exit.module;
  // "ENGS" gets four spaces; a name of 8 or more characters stays whole.
  if (module.size() < 8) module.append(8 - module.size(), ' ');
  return exit.message + " in " + "module " + module + " at address " + Hex4(exit.segment) + ":" +
         Hex4(exit.offset);
}

}  // namespace veldanor::app
