#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"

namespace veldanor::cli {

struct Command;

// What a command was given once its options were read.
struct Invocation {
  const Command& command;
  std::vector<std::string> operands;
  // How many operands stood before a "--", when one was given.
  std::optional<std::size_t> separator;
  // The options given, by long name, with their arguments ("" for one that takes none).
  std::map<std::string, std::string, std::less<>> options;
  const Output& io;

  bool given(std::string_view name) const { return options.contains(name); }
  // The option's argument; empty when it was not given.
  std::string argument(std::string_view name) const;
  // A usage error of this command: one line and where its help is; the status to end with.
  int wrong(std::string_view what) const;
};

// A command's option besides --help, which every command takes.
struct CommandOption {
  const char* name;          // the long name, without "--"
  std::string_view operand;  // what it takes ("PLANE"); empty for none
  std::string_view help;
};

// One command of the command line: its word, its help and what runs it. Adding a command is
// adding one of these to the table.
struct Command {
  std::string_view word;
  std::string_view synopsis;  // after "veldanor WORD"; lines apart by '\n' for several forms
  std::string_view summary;   // a line for the list of commands
  std::string_view description;
  std::vector<CommandOption> options;
  std::string_view example;
  std::size_t min_operands = 0;
  std::optional<std::size_t> max_operands;  // none: any number
  std::string_view operands_wanted;         // for the usage error: "takes FILE1 and FILE2"
  std::function<int(const Invocation&)> run;
};

// Every command, in the order that help lists them.
const std::vector<Command>& Commands();
const Command* FindCommand(std::string_view word);

// The program's usage with the list of commands, and a command's own help.
std::string GeneralHelp();
std::string CommandHelp(const Command& command);

// A usage error: "veldanor: WHAT" and "Try 'veldanor --help'." (or the command's help).
int UsageError(const Output& io, std::string_view what, const Command* command = nullptr);

}  // namespace veldanor::cli
