#include "cli/command_line.hpp"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "cli/command_table.hpp"
#include "cli/output.hpp"
#include "cli/values.hpp"
#include "cli/version.hpp"
#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "files/names.hpp"

namespace veldanor::cli {

namespace {

// Option values beyond any character, so that a long option never passes for a short one.
constexpr int kVersionOption = 256;
constexpr int kFirstCommandOption = 257;

Launch Ended(int status) { return Launch{status, {}}; }

// The option that getopt refused, as the user wrote it, safe to print.
std::string RefusedOption(char** argv, const Output& io) {
  if (optopt > 0 && optopt < 256 && optopt != 'h') {
    return PrintableName(std::string("-") + static_cast<char>(optopt), io.err_terminal);
  }
  return PrintableName(argv[optind - 1], io.err_terminal);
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

// The command's own options and operands, in the order given, so that a "--" between
// operands is seen; argv[0] is the command word.
Launch ParseCommand(const Command& command, int argc, char** argv, const Output& io) {
  std::vector<option> options;
  options.push_back({"help", no_argument, nullptr, 'h'});
  for (std::size_t i = 0; i < command.options.size(); ++i) {
    const CommandOption& wanted = command.options[i];
    options.push_back({wanted.name, wanted.operand.empty() ? no_argument : required_argument,
                       nullptr, kFirstCommandOption + static_cast<int>(i)});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  Invocation call{command, {}, std::nullopt, {}, io};
  optind = 0;  // the GNU getopt starts afresh
  opterr = 0;
  // "-": operands come back in their place (as 1); ":": a missing argument is told apart.
  for (int opt; (opt = getopt_long(argc, argv, "-:h", options.data(), nullptr)) != -1;) {
    if (opt == 1) {
      call.operands.emplace_back(optarg);
    } else if (opt == 'h') {
      io.out << CommandHelp(command);
      return Ended(kSuccess);
    } else if (opt >= kFirstCommandOption) {
      const CommandOption& given =
          command.options[static_cast<std::size_t>(opt - kFirstCommandOption)];
      call.options[given.name] = given.operand.empty() ? "" : optarg;
    } else if (opt == ':') {
      return Ended(call.wrong("option '" + PrintableName(argv[optind - 1], io.err_terminal) +
                              "' takes an argument"));
    } else {
      return Ended(call.wrong("unknown option '" + RefusedOption(argv, io) + "'"));
    }
  }
  if (optind < argc || std::string_view(argv[optind - 1]) == "--") {
    call.separator = call.operands.size();
    call.operands.insert(call.operands.end(), argv + optind, argv + argc);
  }
  const std::size_t count = call.operands.size();
  if (count < command.min_operands || (command.max_operands && count > *command.max_operands)) {
    return Ended(call.wrong(command.operands_wanted));
  }
  return Ended(command.run(call));
}

// DIR: the editor starts there. An aircraft file: in its directory, with it open.
Launch StartIn(const std::string& path, const Output& io) {
  const auto complain = [&io, &path](std::string_view reason) {
    io.err << "veldanor: " << PrintableName(path, io.err_terminal) << ": " << reason << "\n";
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

// The command line before the editor or a command runs; says what to do.
Launch Dispatch(std::vector<std::string> arguments, const Output& io) {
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
    const int rest = argc - optind;
    if (opt == 'h') {
      if (rest == 0) {
        io.out << GeneralHelp();
        return Ended(kSuccess);
      }
      const Command* command = FindCommand(argv[optind]);
      if (rest == 1 && command != nullptr) {
        io.out << CommandHelp(*command);
        return Ended(kSuccess);
      }
      return Ended(UsageError(io, "--help takes at most one COMMAND"));
    }
    if (opt == kVersionOption) {
      if (rest > 0) return Ended(UsageError(io, "--version takes no arguments"));
      io.out << "veldanor " << kVersion << "\n";
      return Ended(kSuccess);
    }
    return Ended(UsageError(io, "unknown option '" + RefusedOption(argv, io) + "'"));
  }
  if (optind == argc) return Launch{};
  const std::string first = argv[optind];
  if (const Command* command = FindCommand(first)) {
    return ParseCommand(*command, argc - optind, argv + optind, io);
  }
  if (argc - optind > 1) return Ended(UsageError(io, "too many arguments"));
  return StartIn(first, io);
}

}  // namespace

Launch RunCommandLine(std::vector<std::string> arguments, Output io) {
  Launch launch = Dispatch(std::move(arguments), io);
  // Output that never arrived is no success, whatever the command found.
  if (launch.exit_status && !io.out.flush()) {
    io.err << "veldanor: standard output: " << files::ErrorText(OutputError(io.out)) << "\n";
    launch.exit_status = kTrouble;
  }
  io.err.flush();
  return launch;
}

Launch RunCommandLine(std::vector<std::string> arguments) {
  static DescriptorStream out(STDOUT_FILENO);
  static DescriptorStream err(STDERR_FILENO);
  return RunCommandLine(std::move(arguments),
                        {out, err, ::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1});
}

}  // namespace veldanor::cli
