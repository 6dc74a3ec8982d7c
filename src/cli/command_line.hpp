#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/commands.hpp"

namespace veldanor::cli {

// What the command line leaves for the program to do.
struct Launch {
  // Set when the command line was dealt with (a command ran, or it was wrong): the process
  // ends with this status and no terminal is touched.
  std::optional<int> exit_status;
  // Otherwise the editor starts in the current directory, which the command line may have
  // changed, with this file of it open; empty: the start screen alone.
  std::string open_file;
};

// Reads the arguments (the program's name first) with GNU conventions: options may follow the
// command's operands, "--" ends them; before the command word only -h, --help and --version.
// Every output is checked: one that cannot be written ends with status 2 and the system's
// reason on standard error.
Launch RunCommandLine(std::vector<std::string> arguments, Output io);
// The same on standard output and error, names escaped further where they are terminals.
Launch RunCommandLine(std::vector<std::string> arguments);

}  // namespace veldanor::cli
