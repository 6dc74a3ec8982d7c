#include "cli/command_line.hpp"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "cli/values.hpp"
#include "cli/version.hpp"
#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "files/names.hpp"

namespace veldanor::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: veldanor [DIR | FILE]\n"
    "       veldanor COMMAND [ARGUMENT...]\n"
    "       veldanor -h | --help | --version\n"
    "\n"
    "Without arguments the editor starts in the current directory; given DIR it starts\n"
    "there; given an aircraft FILE it starts in the file's directory with FILE open.\n"
    "\n"
    "Commands, which need no terminal:\n"
    "  fields [--json]            every field: name, width, encoding, offset, stock planes\n"
    "  get FILE NAME...           each field's value, one a line\n"
    "  show FILE [--json]         every field with its value\n"
    "  set FILE NAME=VALUE...     write values as typing them into their boxes would\n"
    "  diff FILE1 FILE2 [--json]  the fields whose values differ; status 1 when any do\n"
    "  backup [DIR]               copy every .AIR file of DIR (default .) to .OLD\n"
    "  new FROM NEW [--name TEXT] make NEW a copy of FROM, its reference file NEW's name\n"
    "  copy FROM TO [NAME...]     write FROM's values into TO (default: all but the name\n"
    "                             and the reference file)\n"
    "  apply FILE [JSON|-] [--dry-run]\n"
    "                             write the values of JSON (what show --json prints, or\n"
    "                             an object of names and values); --dry-run shows them\n"
    "\n"
    "NAME is a name that 'veldanor fields' lists, such as engine-count or\n"
    "engine-thrust:fs5.0a-learjet. Texts are UTF-8; \\xNN stands for a raw byte.\n"
    "Exit status: 0 success, 1 values differ or a write or copy failed, 2 trouble.\n";

// Option values beyond any character, so that a long option never passes for a short one.
constexpr int kVersionOption = 256;
constexpr int kJsonOption = 257;
constexpr int kDryRunOption = 258;
constexpr int kNameOption = 259;

// Options that only some commands take, besides --json.
constexpr unsigned kTakesDryRun = 1;
constexpr unsigned kTakesName = 2;

// What a command was given once its options were read.
struct Invocation {
  std::vector<std::string> operands;
  bool json = false;
  bool dry_run = false;
  std::optional<std::string> name;  // --name's TEXT
  const Output& io;
  const std::string& operand(std::size_t i) const { return operands[i]; }
  std::vector<std::string> operands_after_first() const {
    return {operands.begin() + 1, operands.end()};
  }
};

struct Command {
  std::string_view word;
  bool json;  // takes --json
  int min_operands;
  int max_operands;  // -1: any number
  std::string_view operands_wanted;
  int (*run)(const Invocation& call);
  unsigned options = 0;  // kTakesDryRun, kTakesName
};
constexpr Command kCommands[] = {
    {"fields", true, 0, 0, "no FILE",
     [](const Invocation& call) { return ListFields(call.json, call.io); }},
    {"get", false, 2, -1, "FILE and at least one NAME",
     [](const Invocation& call) {
       return GetValues(call.operand(0), call.operands_after_first(), call.io);
     }},
    {"show", true, 1, 1, "one FILE",
     [](const Invocation& call) { return ShowFile(call.operand(0), call.json, call.io); }},
    {"set", false, 2, -1, "FILE and at least one NAME=VALUE",
     [](const Invocation& call) {
       return SetValues(call.operand(0), call.operands_after_first(), call.io);
     }},
    {"diff", true, 2, 2, "FILE1 and FILE2",
     [](const Invocation& call) {
       return DiffFiles(call.operand(0), call.operand(1), call.json, call.io);
     }},
    {"backup", false, 0, 1, "at most one DIR",
     [](const Invocation& call) {
       return BackUp(call.operands.empty() ? "." : call.operand(0), call.io);
     }},
    {"new", false, 2, 2, "FROM and NEW",
     [](const Invocation& call) {
       return NewPlane(call.operand(0), call.operand(1), call.name, call.io);
     },
     kTakesName},
    {"copy", false, 2, -1, "FROM and TO, then any NAME",
     [](const Invocation& call) {
       return CopyValues(call.operand(0), call.operand(1),
                         {call.operands.begin() + 2, call.operands.end()}, call.io);
     }},
    {"apply", false, 1, 2, "FILE and at most one JSON",
     [](const Invocation& call) {
       return ApplyValues(call.operand(0), call.operands.size() > 1 ? call.operand(1) : "-",
                          call.dry_run, call.io);
     },
     kTakesDryRun},
};

Launch Ended(int status) { return Launch{status, {}}; }

Launch Wrong(const Output& io, std::string_view what) {
  io.err << "veldanor: " << what << "\n" << kUsage;
  return Ended(kTrouble);
}

// The option that getopt refused, as the user wrote it, safe to print.
std::string RefusedOption(char** argv) {
  if (optopt > 0 && optopt < 256 && optopt != 'h') {
    return PrintableName(std::string("-") + static_cast<char>(optopt));
  }
  return PrintableName(argv[optind - 1]);
}

// Arguments that getopt may reorder, with the strings they point into.
class ArgumentVector {
 public:
  explicit ArgumentVector(std::vector<std::string> arguments) : strings_(std::move(arguments)) {
    for (std::string& argument : strings_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
  }
  int count() const { return static_cast<int>(strings_.size()); }
  char** data() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// The command's own options and operands; argv[0] is the command word.
Launch ParseCommand(const Command& command, int argc, char** argv, const Output& io) {
  std::vector<option> options = {{"help", no_argument, nullptr, 'h'}};
  if (command.json) options.push_back({"json", no_argument, nullptr, kJsonOption});
  if (command.options & kTakesDryRun) {
    options.push_back({"dry-run", no_argument, nullptr, kDryRunOption});
  }
  if (command.options & kTakesName) {
    options.push_back({"name", required_argument, nullptr, kNameOption});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  Invocation call{{}, false, false, std::nullopt, io};
  optind = 0;  // the GNU getopt starts afresh
  opterr = 0;
  // ":" first: an option that lacks its argument is told from an unknown one.
  for (int opt; (opt = getopt_long(argc, argv, ":h", options.data(), nullptr)) != -1;) {
    if (opt == 'h') {
      io.out << kUsage;
      return Ended(kSuccess);
    }
    if (opt == kJsonOption) {
      call.json = true;
    } else if (opt == kDryRunOption) {
      call.dry_run = true;
    } else if (opt == kNameOption) {
      call.name = optarg;
    } else if (opt == ':') {
      return Wrong(
          io, std::string(command.word) + ": option '" + RefusedOption(argv) + "' needs a value");
    } else {
      return Wrong(io,
                   std::string(command.word) + ": unknown option '" + RefusedOption(argv) + "'");
    }
  }
  call.operands.assign(argv + optind, argv + argc);
  const int count = static_cast<int>(call.operands.size());
  if (count < command.min_operands || (command.max_operands >= 0 && count > command.max_operands)) {
    return Wrong(io, std::string(command.word) + " takes " + std::string(command.operands_wanted));
  }
  const int status = command.run(call);
  // Output that never arrived is no success, whatever the command found.
  if (!io.out.flush()) {
    io.err << "veldanor: standard output: " << files::ErrorText(errno) << "\n";
    return Ended(kTrouble);
  }
  return Ended(status);
}

// DIR: the editor starts there. An aircraft file: in its directory, with it open.
Launch StartIn(const std::string& path, const Output& io) {
  const auto complain = [&io, &path](std::string_view reason) {
    io.err << "veldanor: " << PrintableName(path) << ": " << reason << "\n";
    return Ended(kTrouble);
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return complain(files::ErrorText(errno));
  std::string directory = path;
  std::string file;
  if (S_ISREG(info.st_mode)) {
    const std::size_t slash = path.rfind('/');
    file = slash == std::string::npos ? path : path.substr(slash + 1);
    directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // Only what the file list shows can be opened from it.
    if (!files::IsAircraftFileName(file)) return complain("not an aircraft file (.AIR)");
  } else if (!S_ISDIR(info.st_mode)) {
    return complain("neither a directory nor an aircraft file");
  }
  if (!files::ChangeDirectory(directory)) {
    return complain(files::ErrorText(errno));
  }
  return Launch{std::nullopt, file};
}

}  // namespace

Launch RunCommandLine(std::vector<std::string> arguments, Output io) {
  ArgumentVector vector(std::move(arguments));
  const int argc = vector.count();
  char** argv = vector.data();
  const option options[] = {{"help", no_argument, nullptr, 'h'},
                            {"version", no_argument, nullptr, kVersionOption},
                            {nullptr, 0, nullptr, 0}};
  optind = 0;
  opterr = 0;
  // "+": the options end at the command word, whose own options follow it.
  for (int opt; (opt = getopt_long(argc, argv, "+h", options, nullptr)) != -1;) {
    if (opt == 'h') {
      io.out << kUsage;
      return Ended(kSuccess);
    }
    if (opt == kVersionOption) {
      io.out << "veldanor " << kVersion << "\n";
      return Ended(kSuccess);
    }
    return Wrong(io, "unknown option '" + RefusedOption(argv) + "'");
  }
  if (optind == argc) return Launch{};
  const std::string first = argv[optind];
  for (const Command& command : kCommands) {
    if (command.word == first) return ParseCommand(command, argc - optind, argv + optind, io);
  }
  if (argc - optind > 1) return Wrong(io, "too many arguments");
  return StartIn(first, io);
}

}  // namespace veldanor::cli
