/*
 * Holds the one table of commands that parsing, running and help all read. A row joins a command's
 * texts, options and operand limits to a function that turns the parsed Invocation into arguments
 * for the code doing the work, and returns the exit status. The command line looks a row up with
 * FindCommand, checks the operand count against its limits and only then runs it, so the row
 * functions index operands up to their minimum without a test. The help texts are built from the
 * same rows, so a new row shows up in them by itself.
 */
#include "cli/command_table.hpp"

#include <algorithm>
#include <cstdlib>

#include "cli/field_names.hpp"
#include "cli/values.hpp"

namespace veldanor::cli {

namespace {

// An empty operand makes the option a plain flag. The rows take copies of this and the next
// constant, so a changed help text reaches each command that lists them.
const CommandOption kJson{"json", "", "JSON for programs instead of aligned columns"};
// Naming an operand makes getopt demand an argument, so a bare --plane at the end of the line is
// refused before ListingOf runs.
const CommandOption kPlane{"plane", "PLANE",
                           "only the fields that every plane shares and PLANE's own"};

// --plane's plane, or the usage error that names the planes there are.
std::optional<Listing> ListingOf(const Invocation& call) {
  // An empty result means that the usage error has already been written: callers return kTrouble
  // and add no message. Without --plane the listing comes back with no plane set, which is not an
  // error.
  Listing listing;
  listing.json = call.given("json");
  if (!call.given("plane")) return listing;
  const std::string name = call.argument("plane");
  listing.plane = FindPlane(name);
  if (listing.plane) return listing;
  // The names come from the stock plane table itself, so the message keeps up with it.
  std::string planes;
  for (const air::StockPlane& stock : air::kStockPlanes) {
    planes += (planes.empty() ? "" : ", ") + PlaneName(stock.plane);
  }
  call.wrong("no plane '" + PrintableName(name, call.io.err_terminal) + "' (" + planes + ")");
  return std::nullopt;
}

// get's operands: FILE NAME..., or FILE... -- NAME... when a "--" stands after a file.
int Get(const Invocation& call) {
  const std::optional<Listing> listing = ListingOf(call);
  if (!listing) return kTrouble;
  const std::vector<std::string>& operands = call.operands;
  // Both are indexes into the operands: files are [0, files) and names are [names, end). With no
  // divider, "A.AIR n1 n2" gives 1 and 1, one file and two names.
  std::size_t files = 1;  // and the names begin after them
  std::size_t names = 1;
  if (call.separator && *call.separator > 0) {
    // The parser has already taken this "--" out, so both ranges meet at the same index: "A.AIR
    // B.AIR -- n1" leaves three operands and a separator of 2, hence files 0 and 1 and the name at
    // 2.
    files = names = *call.separator;
  } else if (const auto divider = std::find(operands.begin(), operands.end(), "--");
             divider != operands.end()) {
    // After a leading "--", which lets a file's name begin with a dash, a second one divides.
    files = static_cast<std::size_t>(divider - operands.begin());
    // This divider is still among the operands and has to be stepped over: "-- -a.AIR B.AIR -- n1"
    // leaves four operands with the divider at 2, so two files, and names from 3.
    names = files + 1;
    // The row's minimum of one operand does not catch this, because the "--" counts as an operand
    // itself.
    if (files == 0) return call.wrong("takes at least one FILE before '--'");
  }
  const auto at = [&operands](std::size_t i) {
    return operands.begin() + static_cast<std::ptrdiff_t>(i);
  };
  // The ranges are copied into new vectors. The names may be empty, when a FILE stands alone or
  // nothing follows the divider, and that asks for every field.
  return GetValues({operands.begin(), at(files)}, {at(names), operands.end()}, *listing, call.io);
}

// Colour only for a person at a terminal who has not asked for none (no-color.org).
bool ColourWanted(const Output& io) {
  // A variable that is set but empty counts as not set, so "NO_COLOR=" leaves the colours on.
  const char* no_colour = std::getenv("NO_COLOR");
  return io.out_terminal && (no_colour == nullptr || *no_colour == '\0');
}

// Each row gives, in order: word, synopsis, summary, description, options, example, least and most
// operands, the message for a wrong count, and the function to run. A most of nullopt means no
// upper limit. The order of the rows is the order of the list in GeneralHelp.
std::vector<Command> MakeCommands() {
  std::vector<Command> commands;
  // Least and most are both 0, so any operand is refused with the message below before ListFields
  // is called.
  commands.push_back(
      {"fields",
       "[--json]",
       "every field: name, meaning, unit, width, encoding, offset, planes",
       "Lists every field that get, show and set name: its meaning as the screen labels it, with\n"
       "its unit where the screen names one, its width in bytes, its encoding, its offset\n"
       "(+shift: it moves with the layout code) and the stock planes it exists for.",
       {kJson},
       "veldanor fields | grep thrust",
       0,
       0,
       "takes no FILE",
       [](const Invocation& call) { return ListFields(call.given("json"), call.io); }});
  // The line break in the synopsis separates two forms of the call; CommandHelp prints each as a
  // usage line of its own.
  commands.push_back(
      {"get",
       "FILE [NAME...] [--json] [--plane PLANE]\n[--json] [--plane PLANE] FILE... -- [NAME...]",
       "each field's value, one a line",
       "Each NAME's value on its own line, as the screen's current-value label shows it; texts\n"
       "with control bytes as \\xNN. Without a NAME, every field with its name. Several files\n"
       "are given before a '--' that ends them, and each file's values follow a line\n"
       "'==> FILE <=='.",
       {kJson, kPlane},
       "veldanor get SIM1.AIR SIM2.AIR -- engine-count plane-name",
       1,
       std::nullopt,
       "takes FILE and at least one NAME",
       Get});
  commands.push_back(
      {"show",
       "FILE... [--json] [--plane PLANE]",
       "every field with its value",
       "Every field of each FILE with its value, in aligned columns; each file follows a line\n"
       "'==> FILE <==' when there are several. --json adds each field's offset and raw bytes.",
       {kJson, kPlane},
       "veldanor show SIM2.AIR --plane fs5.0a-learjet",
       1,
       std::nullopt,
       "takes at least one FILE",
       [](const Invocation& call) {
         // ListingOf has already complained when the listing is empty, so only the status is left
         // to give.
         const std::optional<Listing> listing = ListingOf(call);
         return listing ? ShowFiles(call.operands, *listing, call.io) : kTrouble;
       }});
  commands.push_back(
      {"set",
       "FILE NAME=VALUE...",
       "write values as typing them into their boxes would",
       "Writes each value as typing it into the field's box would. A number must be one whole\n"
       "number (decimal with sign, point and exponent, or &H, &O and & forms); a text is UTF-8,\n"
       "\\xNN a raw byte. Every assignment is checked before the file is touched.",
       {},
       "veldanor set SIM2.AIR engine-count=3 'plane-name=Learjet 35A'",
       2,
       std::nullopt,
       "takes FILE and at least one NAME=VALUE",
       [](const Invocation& call) {
         // The minimum of two operands makes front() and begin() + 1 valid and leaves at least one
         // assignment in the list.
         return SetValues(call.operands.front(), {call.operands.begin() + 1, call.operands.end()},
                          call.io);
       }});
  commands.push_back(
      {"diff",
       "FILE1 FILE2 [--json] [--plane PLANE]",
       "the fields whose values differ; status 1 when any do",
       "The fields whose values differ, after a line that names both files; each file is read\n"
       "at its own layout. Texts are quoted, long ones given one file to a line.\n"
       "Status 0 when none differ, 1 when some do, 2 on trouble.",
       {kJson, kPlane},
       "veldanor diff SIM2.AIR SIM2.OLD",
       2,
       2,
       "takes FILE1 and FILE2",
       [](const Invocation& call) {
         const std::optional<Listing> listing = ListingOf(call);
         return listing ? DiffFiles(call.operands[0], call.operands[1], *listing, call.io)
                        : kTrouble;
       }});
  commands.push_back({"backup",
                      "[DIR]",
                      "copy every .AIR file of DIR (default .) to .OLD",
                      "The COPY FILES backup of DIR (default the current directory): a line for\n"
                      "each file copied on standard output, a line for each failed copy on\n"
                      "standard error. Status 1 when any copy failed.",
                      {},
                      "veldanor backup ~/fltsim5/sim",
                      0,
                      1,
                      "takes at most one DIR",
                      [](const Invocation& call) {
                        // The default directory is filled in here, so BackUp gets a path either
                        // way.
                        return BackUp(call.operands.empty() ? "." : call.operands.front(), call.io);
                      }});
  commands.push_back(
      {"table",
       "[--json | --csv] [--fields NAME,...] PATH...",
       "one row of values per file; a DIR gives its .AIR files",
       "One row for each FILE, and for each .AIR file of a DIR in the order the start screen's\n"
       "list gives them: the file, then each field's value as get prints it; by default the\n"
       "fields that every plane shares. A file that cannot be read is named on standard error\n"
       "and the others are still listed; the status is then 1.",
       {{"json", "", "a JSON list of objects, one for each file"},
        {"csv", "", "comma-separated values (RFC 4180) under a header row"},
        {"fields", "NAME,...", "these fields, in this order"}},
       "veldanor table --fields plane-name,engine-count ~/fltsim5/sim",
       1,
       std::nullopt,
       "takes at least one PATH",
       [](const Invocation& call) {
         // The parser takes each option by itself and knows of no conflict between them, so the
         // pair is refused here, before any file is read.
         if (call.given("json") && call.given("csv")) {
           return call.wrong("--json or --csv, not both");
         }
         // argument() gives an empty string both for an absent option and for "--fields=". Only
         // given() tells them apart, and without this test an empty list would pass for a request
         // for the default fields.
         if (call.given("fields") && call.argument("fields").empty()) {
           return call.wrong("--fields takes NAME,...");
         }
         // At most one of the two flags is set by now, so the order of these tests does not
         // matter.
         const TableFormat format = call.given("json")  ? TableFormat::Json
                                    : call.given("csv") ? TableFormat::Csv
                                                        : TableFormat::Aligned;
         return TableOfFiles(call.operands, format, call.argument("fields"), call.io);
       }});
  commands.push_back(
      {"check",
       "[--json] PATH...",
       "what is wrong with each file, and its base plane; status 1 when any",
       "Each problem of each FILE, and of each .AIR file of a DIR, on a line 'FILE: NAME: what',\n"
       "then the stock plane the file looks made from ('FILE: base plane: ...'), a hint and no\n"
       "problem. Status 0 when no file has a problem, 1 when any has, 2 when a file cannot be\n"
       "read (the others are still checked).",
       {{"json", "", "a JSON list of each file's layout code, problems and base planes"}},
       "veldanor check ~/fltsim5/sim",
       1,
       std::nullopt,
       "takes at least one PATH",
       [](const Invocation& call) {
         return CheckFiles(call.operands, call.given("json"), call.io);
       }});
  commands.push_back(
      {"dump",
       "FILE",
       "every byte in hex and code page 437, with the fields' names",
       "Every byte of FILE, 16 a line: the offset and the bytes in hexadecimal, the bytes as\n"
       "code page 437 characters (control bytes as '.'), then the names of the fields that\n"
       "begin on the line, at the file's layout. On a terminal each field's bytes have a colour\n"
       "of their own, unless NO_COLOR is set and not empty.",
       {},
       "veldanor dump SIM2.AIR | less",
       1,
       1,
       "takes one FILE",
       [](const Invocation& call) {
         // The colour decision is made here from the terminal and the environment, and DumpFile is
         // handed the result.
         return DumpFile(call.operands.front(), ColourWanted(call.io), call.io);
       }});
  commands.push_back(
      {"new",
       "FROM NEW [--name TEXT]",
       "make NEW a copy of FROM with its own reference file and name",
       "Makes NEW, which must not exist, as a copy of FROM, the way the backup makes its copies,\n"
       "with the reference file set to NEW's name in upper case and the plane name to TEXT.\n"
       "NEW is a DOS name: 1 to 8 letters, digits or !#$%&'()-@^_`{}~, then .AIR.",
       {{"name", "TEXT", "the new plane's name (plane-name), as set takes it"}},
       "veldanor new SIM2.AIR MYJET.AIR --name 'My Jet'",
       2,
       2,
       "takes FROM and NEW",
       [](const Invocation& call) {
         // No --name and an empty one stay distinct: the first gives nullopt, while "--name ''"
         // gives a text of no characters.
         const std::optional<std::string> name =
             call.given("name") ? std::optional(call.argument("name")) : std::nullopt;
         return NewPlane(call.operands[0], call.operands[1], name, call.io);
       }});
  commands.push_back(
      {"copy",
       "FROM TO [NAME...]",
       "write FROM's values into TO, all or none",
       "Writes into TO the bytes FROM holds for each NAME, each file at its own layout; without\n"
       "a NAME, every field but plane-name and reference-file. All or nothing, as set.",
       {},
       "veldanor copy SIM2.AIR MYJET.AIR engine-thrust:fs5.0a-learjet",
       2,
       std::nullopt,
       "takes FROM and TO",
       [](const Invocation& call) {
         // With just FROM and TO the list of names is empty, which stands for the default set of
         // fields that the description gives.
         return CopyValues(call.operands[0], call.operands[1],
                           {call.operands.begin() + 2, call.operands.end()}, call.io);
       }});
  commands.push_back(
      {"apply",
       "FILE [JSON | -] [--dry-run]",
       "write the values of a JSON document, all or none",
       "Writes the values of JSON (default -, standard input): what 'show --json' prints,\n"
       "or an object of names and values ({\"engine-count\": 2, \"plane-name\": \"Zed\"}).\n"
       "get --json of one file does too. Each value is checked as set checks it, before\n"
       "the file is touched.",
       {{"dry-run", "", "print each change as NAME OLD -> NEW and write nothing"}},
       "veldanor show SIM2.AIR --json | veldanor apply MYJET.AIR",
       1,
       2,
       "takes FILE and at most one JSON",
       [](const Invocation& call) {
         // A lone "-" is an operand to getopt and no option, so a typed "-" and a missing JSON
         // both arrive as "-".
         return ApplyValues(call.operands[0], call.operands.size() > 1 ? call.operands[1] : "-",
                            call.given("dry-run"), call.io);
       }});
  commands.push_back({"help",
                      "[COMMAND]",
                      "the usage, or a command's usage, options and example",
                      "Without COMMAND, the usage and the list of commands; with it, that\n"
                      "command's own usage, options and an example.",
                      {},
                      "veldanor help set",
                      0,
                      1,
                      "takes at most one COMMAND",
                      [](const Invocation& call) {
                        if (call.operands.empty()) {
                          call.io.out << GeneralHelp();
                          return kSuccess;
                        }
                        // The table is looked up when help runs, not while it is being built. A
                        // call of Commands() from the body of MakeCommands would re-enter the
                        // initialisation of the static that is waiting for it.
                        const Command* command = FindCommand(call.operands.front());
                        if (command == nullptr) {
                          return call.wrong(
                              "no command '" +
                              PrintableName(call.operands.front(), call.io.err_terminal) + "'");
                        }
                        call.io.out << CommandHelp(*command);
                        return kSuccess;
                      }});
  return commands;
}

}  // namespace

// Gives an empty string for an option that was not given, the same as for a flag or an empty
// argument; ask given() first where the difference matters.
std::string Invocation::argument(std::string_view name) const {
  const auto found = options.find(name);
  return found == options.end() ? std::string() : found->second;
}

// Returns the status too, so that a row's function can end with "return call.wrong(...)". The
// command's word goes in front and picks the help to point to, as in "veldanor: table: --json or
// --csv, not both" and then "Try 'veldanor table --help'."
int Invocation::wrong(std::string_view what) const {
  return UsageError(io, std::string(command.word) + ": " + std::string(what), &command);
}

const std::vector<Command>& Commands() {
  // Built on the first call and const from then on, so the pointers that FindCommand gives out
  // stay good until the static is destroyed at exit.
  static const std::vector<Command> commands = MakeCommands();
  return commands;
}

// The match is exact, with no abbreviations. Null is an ordinary answer: the command line then
// takes the word for a path. A directory named like a command is therefore reached only by another
// spelling, such as "./check".
const Command* FindCommand(std::string_view word) {
  for (const Command& command : Commands()) {
    if (command.word == word) return &command;
  }
  return nullptr;
}

std::string GeneralHelp() {
  std::string help =
      "Usage: veldanor [DIR | FILE]\n"
      "       veldanor COMMAND [ARGUMENT...]\n"
      "       veldanor -h | --help [COMMAND] | --version\n"
      "\n"
      "Without arguments the editor starts in the current directory; given DIR it starts\n"
      "there; given an aircraft FILE it starts in the file's directory with FILE open.\n"
      "\n"
      "Commands, which need no terminal:\n";
  // A first pass finds the longest word so that the summaries line up. "fields" and "backup" have
  // six letters, so each word is padded to 8.
  std::size_t width = 0;
  for (const Command& command : Commands()) width = std::max(width, command.word.size());
  for (const Command& command : Commands()) {
    help +=
        "  " + PadRight(std::string(command.word), width + 2) + std::string(command.summary) + "\n";
  }
  help +=
      "\n"
      "'veldanor help COMMAND' or 'veldanor COMMAND --help' gives a command's usage, options\n"
      "and an example. NAME is a name that 'veldanor fields' lists, such as engine-count or\n"
      "engine-thrust:fs5.0a-learjet. Texts are UTF-8; \\xNN stands for a raw byte.\n"
      "Exit status: 0 success, 1 values differ, a write or copy failed, a file of table\n"
      "could not be read or check found a problem, 2 trouble.\n";
  return help;
}

std::string CommandHelp(const Command& command) {
  std::string help;
  std::string_view synopsis = command.synopsis;
  // Takes one line of the synopsis a turn. The `first` test makes sure of one usage line even for
  // an empty synopsis, and later lines are indented by the seven characters of "Usage: ".
  for (bool first = true; first || !synopsis.empty(); first = false) {
    // find gives npos on the last line; the minimum turns that into the end of the text.
    const std::size_t end = std::min(synopsis.find('\n'), synopsis.size());
    help += std::string(first ? "Usage: " : "       ") + "veldanor " + std::string(command.word) +
            (end > 0 ? " " : "") + std::string(synopsis.substr(0, end)) + "\n";
    // The extra one skips the line break. The last line has none, and the cap is needed there
    // because removing more than the view holds is undefined.
    synopsis.remove_prefix(std::min(end + 1, synopsis.size()));
  }
  help += "\n" + std::string(command.description) + "\n\nOptions:\n";
  // The left column is collected first because its width is known only after the last option. The
  // right column holds views into the command, which must outlive this list.
  std::vector<std::pair<std::string, std::string_view>> lines;
  for (const CommandOption& option : command.options) {
    std::string left = "--" + std::string(option.name);
    if (!option.operand.empty()) left += " " + std::string(option.operand);
    lines.emplace_back(std::move(left), option.help);
  }
  // No row lists this option: ParseCommand adds it to every command by itself, so it is added to
  // the help in the same way.
  lines.emplace_back("-h, --help", "this help");
  // For get, "--plane PLANE" is the longest with 13 characters, so the help texts begin after a
  // column of 15.
  std::size_t width = 0;
  for (const auto& line : lines) width = std::max(width, line.first.size());
  for (const auto& [left, right] : lines) {
    help += "  " + PadRight(left, width + 2) + std::string(right) + "\n";
  }
  help += "\nExample:\n  " + std::string(command.example) + "\n";
  return help;
}

// Prints `what` as it stands, so text from the user has to go through PrintableName before it gets
// here. Without a command the hint points to the general help, "Try 'veldanor --help'.". The
// status is the same for each usage error, and callers return it directly.
int UsageError(const Output& io, std::string_view what, const Command* command) {
  io.err << "veldanor: " << what << "\n"
         << "Try 'veldanor " << (command != nullptr ? std::string(command->word) + " " : "")
         << "--help'.\n";
  return kTrouble;
}

}  // namespace veldanor::cli
