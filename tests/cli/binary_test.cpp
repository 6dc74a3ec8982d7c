// The real binary's command line: usage, version, wrong use, and what it does to files.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_support.hpp"
#include "cli/version.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// The names come back as a set, so a test can compare them whatever order readdir gives. A
// directory that cannot be opened gives an empty set, the same answer as one with nothing in it.
std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  if (DIR* dir = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(dir);
  }
  return names;
}

constexpr const char* kCommandWords[] = {"fields", "get",   "show",  "set",  "diff",
                                         "backup", "table", "check", "dump", "help"};

TEST(Binary, HelpGoesToStandardOutputWithStatusZero) {
  const std::string usage = RunBinary({"--help"}).out;
  EXPECT_TRUE(usage.starts_with("Usage: veldanor [DIR | FILE]\n")) << usage;
  for (const char* word : kCommandWords) {
    // The line break and two spaces before the word and the space after it tie the match to a line
    // that starts with the command; a mention inside a sentence would not count.
    EXPECT_NE(usage.find("\n  " + std::string(word) + " "), std::string::npos) << word;
  }
  // The first element names its type so that the loop can deduce what the bare braces after it
  // are. --he is a shortened --help and must give the same bytes and status.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-h"}, {"--help"}, {"help"}, {"--he"}}) {
    SCOPED_TRACE(words.back());
    const CommandRun run = RunBinary(words);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, usage);
    EXPECT_EQ(run.err, "");
  }
}

// Each command's own help, however it is asked for: its usage, options and an example.
TEST(Binary, EveryCommandHasItsOwnHelp) {
  for (const std::string word : kCommandWords) {
    SCOPED_TRACE(word);
    const CommandRun help = RunBinary({word, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: veldanor " + word)) << help.out;
    EXPECT_NE(help.out.find("\nOptions:\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  -h, --help "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("\nExample:\n  veldanor " + word), std::string::npos) << help.out;
    // The first answer, checked piece by piece above, is the reference for the other spellings. In
    // the last one --help follows a file name and must still win, even for fields, which without
    // it refuses any FILE.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"help", word},
                                                  {"--help", word},
                                                  {word, "-h"},
                                                  {word, "A.AIR", "--help"}}) {
      const CommandRun again = RunBinary(words);
      EXPECT_EQ(again.status, 0);
      EXPECT_EQ(again.out, help.out);
    }
  }
  EXPECT_EQ(RunBinary({"set", "--help"}).out,
            "Usage: veldanor set FILE NAME=VALUE...\n"
            "\n"
            "Writes each value as typing it into the field's box would. A number must be one "
            "whole\n"
            "number (decimal with sign, point and exponent, or &H, &O and & forms); a text is "
            "UTF-8,\n"
            "\\xNN a raw byte. Every assignment is checked before the file is touched.\n"
            "\n"
            "Options:\n"
            "  -h, --help  this help\n"
            "\n"
            "Example:\n"
            "  veldanor set SIM2.AIR engine-count=3 'plane-name=Learjet 35A'\n");
  const std::string show = RunBinary({"show", "--help"}).out;
  EXPECT_NE(show.find("\n  --json "), std::string::npos) << show;
  EXPECT_NE(show.find("\n  --plane PLANE "), std::string::npos) << show;
}

TEST(Binary, VersionIsTheProjectsAndTheManualPagesToo) {
  const CommandRun run = RunBinary({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "veldanor " + std::string(cli::kVersion) + "\n");
  EXPECT_EQ(run.err, "");

  // A page that cannot be opened gives no lines, so title stays empty and the search below fails:
  // a missing page cannot pass.
  std::ifstream manual(VELDANOR_MANUAL_PAGE);
  std::string title;
  for (std::string line; std::getline(manual, line);) {
    if (line.starts_with(".TH ")) title = line;
  }
  // The quotation marks are part of the search, so the version must match whole: if it were 1.2, a
  // title saying 1.2.3 would not do, since a quotation mark has to follow the 2.
  EXPECT_NE(title.find("\"veldanor " + std::string(cli::kVersion) + "\""), std::string::npos)
      << title;
}

// One wrong command line: the words after the program's name, and the complaint without the
// program's prefix, which the loop adds. The case of get alone therefore stands for "veldanor:
// get: takes FILE and at least one NAME" and then "Try 'veldanor get --help'."
struct WrongUse {
  std::vector<std::string> words;
  std::string complaint;
  std::string help;  // where the second line points: "" for the program's, or the command's
};

TEST(Binary, WrongUseIsOneLineAndWhereTheHelpIsOnStandardErrorWithStatusTwo) {
  // Wrong use met before a command is chosen points to the program's help, the rest to the
  // command's. In the get case with two double dashes the first ends the options and the second
  // ends the files, which leaves no FILE. Control bytes come back as text: byte 0x07 is shown as
  // the four characters \x07.
  const WrongUse kCases[] = {
      {{"--bogus"}, "unknown option '--bogus'", ""},
      {{"-x"}, "unknown option '-x'", ""},
      {{"--version=2"}, "unknown option '--version=2'", ""},
      {{"--version", "extra"}, "--version takes no arguments", ""},
      {{"--version", "--help"}, "--version takes no arguments", ""},
      {{"--help", "bogus"}, "--help takes at most one COMMAND", ""},
      {{"--\x1b[2J"}, "unknown option '--\\x1B[2J'", ""},  // nothing that drives the terminal
      {{"-\x07"}, "unknown option '-\\x07'", ""},
      {{"a", "b"}, "too many arguments", ""},
      {{"fields", "extra"}, "fields: takes no FILE", "fields"},
      {{"get"}, "get: takes FILE and at least one NAME", "get"},
      {{"get", "--", "--", "engine-count"}, "get: takes at least one FILE before '--'", "get"},
      {{"show"}, "show: takes at least one FILE", "show"},
      {{"set", "A.AIR"}, "set: takes FILE and at least one NAME=VALUE", "set"},
      {{"diff", "A.AIR"}, "diff: takes FILE1 and FILE2", "diff"},
      {{"diff", "A.AIR", "B.AIR", "C.AIR"}, "diff: takes FILE1 and FILE2", "diff"},
      {{"backup", "a", "b"}, "backup: takes at most one DIR", "backup"},
      {{"help", "a", "b"}, "help: takes at most one COMMAND", "help"},
      {{"help", "bogus"}, "help: no command 'bogus'", "help"},
      {{"show", "--bogus", "A.AIR"}, "show: unknown option '--bogus'", "show"},
      {{"set", "--json", "A.AIR", "engine-count=1"}, "set: unknown option '--json'", "set"},
      {{"diff", "-j", "A.AIR", "B.AIR"}, "diff: unknown option '-j'", "diff"},
      {{"show", "A.AIR", "--plane"}, "show: option '--plane' takes an argument", "show"},
      {{"new", "A.AIR"}, "new: takes FROM and NEW", "new"},
      {{"new", "A.AIR", "B.AIR", "C.AIR"}, "new: takes FROM and NEW", "new"},
      {{"new", "A.AIR", "B.AIR", "--name"}, "new: option '--name' takes an argument", "new"},
      {{"new", "--json", "A.AIR", "B.AIR"}, "new: unknown option '--json'", "new"},
      {{"copy", "A.AIR"}, "copy: takes FROM and TO", "copy"},
      {{"copy", "--dry-run", "A.AIR", "B.AIR"}, "copy: unknown option '--dry-run'", "copy"},
      {{"apply"}, "apply: takes FILE and at most one JSON", "apply"},
      {{"apply", "A.AIR", "a.json", "b.json"}, "apply: takes FILE and at most one JSON", "apply"},
      {{"apply", "--name", "x", "A.AIR"}, "apply: unknown option '--name'", "apply"},
      {{"diff", "--plane", "fs6-jumbo", "A.AIR", "B.AIR"},
       "diff: no plane 'fs6-jumbo' (fs5.0-cessna, fs5.0a-cessna, fs5.0-learjet, fs5.0a-learjet, "
       "fs5.0-dc-9, fs5.0a-dc-9, fs5.0-sailplane, fs5.0a-sailplane, fs5.0-camel, fs5.0a-camel)",
       "diff"},
      {{"table"}, "table: takes at least one PATH", "table"},
      {{"check"}, "check: takes at least one PATH", "check"},
      {{"dump"}, "dump: takes one FILE", "dump"},
      {{"dump", "A.AIR", "B.AIR"}, "dump: takes one FILE", "dump"},
      {{"check", "--csv", "A.AIR"}, "check: unknown option '--csv'", "check"},
      {{"dump", "--json", "A.AIR"}, "dump: unknown option '--json'", "dump"},
      {{"table", "--json", "--csv", "A.AIR"}, "table: --json or --csv, not both", "table"},
      {{"table", "A.AIR", "--fields"}, "table: option '--fields' takes an argument", "table"},
      {{"table", "--fields=", "A.AIR"}, "table: --fields takes NAME,...", "table"},
  };
  for (const WrongUse& c : kCases) {
    SCOPED_TRACE(c.complaint);
    const CommandRun run = RunBinary(c.words);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Comparing the whole stream proves that nothing else is printed. With help empty the space
    // after it goes too, which gives 'veldanor --help' with one space and not two.
    EXPECT_EQ(run.err, "veldanor: " + c.complaint + "\nTry 'veldanor " +
                           (c.help.empty() ? "" : c.help + " ") + "--help'.\n");
  }
}

TEST(Binary, GetOnAMissingFileSaysSoAndMakesNothing) {
  TempDir dir;
  for (const char* command : {"get", "show"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> words = {command, "NEW.AIR"};
    // get needs a NAME as well; without one it would stop at the usage complaint before reaching
    // the missing file. show is content with FILE alone.
    if (std::string(command) == "get") words.push_back("engine-count");
    const CommandRun run = RunBinary(words, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "veldanor: NEW.AIR: No such file or directory\n");
    EXPECT_TRUE(Entries(dir.path()).empty());
  }
}

TEST(Binary, DoubleDashEndsTheOptionsSoANameMayStartWithADash) {
  TempDir dir;
  std::string bytes = WithLayoutCode(std::string(400, '\0'), 3);
  // Under layout code 3 the fields lie at their plain offsets, with no shift to add, so the word
  // goes straight to the field's own offset and get reads it back as 3.
  PutWord(bytes, offsets::kEngineCount.offset, 3);
  WriteFile(dir.file("-plane.AIR"), bytes);

  const CommandRun run = RunBinary({"get", "--", "-plane.AIR", "engine-count"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "3\n");
  EXPECT_EQ(RunBinary({"get", "-plane.AIR", "engine-count"}, dir.path()).status, 2);
}

// A file size limit fails the write that reaches it, with the system's reason, instead of
// ending the program; what was written before is put back, also half a tank pair.
TEST(Binary, AFileSizeLimitFailsTheWriteAndPutsBackWhatWasWritten) {
  constexpr offsets::Field kMainTanks = offsets::kMainTankCapacity;
  // The limit is the offset where the write that must fail begins. A write starting at the limit
  // gets nothing through, while those at lower offsets succeed, and so do the writes that put the
  // old bytes back. In the first case both tank words go in before dry-weight fails; in the second
  // the first tank word goes in and its partner fails.
  const struct {
    const char* what;
    long limit;
    std::vector<std::string> assignments;
    std::string reason;
  } kCases[] = {
      {"second_field",
       static_cast<long>(offsets::kDryWeight.offset),
       {"main-tank-capacity=30", "dry-weight=9000"},
       "writing dry-weight: File too large"},
      {"second_word_of_a_pair",
       static_cast<long>(kMainTanks.second),
       {"main-tank-capacity=30", "engine-count=1"},
       "writing main-tank-capacity: File too large"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string original = WithLayoutCode(RandomBytes(2000, 8), 3);
    WriteFile(dir.file("PLANE.AIR"), original);
    std::vector<std::string> words = {"set", "PLANE.AIR"};
    words.insert(words.end(), c.assignments.begin(), c.assignments.end());
    const CommandRun run = RunBinary(words, dir.path(), c.limit);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "veldanor: PLANE.AIR: " + c.reason + "; the file was put back as it was\n");
    EXPECT_EQ(ReadFile(dir.file("PLANE.AIR")), original);
  }
}

// The real binary with its standard output a full device, closed, or a pipe nobody reads
// (SIGPIPE ignored, as a caller may leave it); standard error is caught.
enum class Sink { Full, Closed, BrokenPipe };

// Returns the program's status and what it wrote to standard error; out is left empty, as nothing
// is read back from these sinks. Exit statuses 120 to 123 come from the child's own setup, one for
// each kind of step that can fail, and so show up in a test as a wrong status.
CommandRun RunInto(Sink sink, const std::vector<std::string>& words) {
  TempDir dir;
  const std::string err_path = dir.file("err");
  std::vector<std::string> arguments = {VELDANOR_BINARY};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int ends[2] = {-1, -1};
  if (sink == Sink::BrokenPipe && ::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(err, 2) < 0) ::_exit(120);
    if (sink == Sink::Full) {
      const int full = ::open("/dev/full", O_WRONLY);
      if (full < 0 || ::dup2(full, 1) < 0) ::_exit(121);
      ::close(full);
    } else if (sink == Sink::Closed) {
      ::close(1);
    } else {
      ::close(ends[0]);
      // An ignored signal stays ignored across execv, so the write returns EPIPE and the program
      // can report it. With the default action SIGPIPE, number 13, would kill it and the status
      // would read 128 + 13 = 141.
      if (::dup2(ends[1], 1) < 0) ::_exit(122);
      ::signal(SIGPIPE, SIG_IGN);
    }
    ::execv(argv[0], argv.data());
    ::_exit(123);
  }
  // After the fork both processes hold both ends. A write fails with EPIPE only once no read end
  // is open anywhere, so the parent has to give up its copy as well as the child.
  if (sink == Sink::BrokenPipe) {
    ::close(ends[0]);  // before the child writes: nobody will ever read
    ::close(ends[1]);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The error file is read before the local TempDir is destroyed, since the return value is built
  // first. A normal exit gives its own status; a death by signal gives 128 plus the signal's
  // number.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), "", ReadFile(err_path)};
}

// Output that could not be written is not reported as done, whatever wrote it, with the
// system's own words for why.
TEST(Binary, OutputThatCannotBeWrittenIsTroubleWithTheSystemsReason) {
  TempDir dir;
  WriteFile(dir.file("A.AIR"), WithLayoutCode(std::string(3000, '\0'), 3));
  // These range from fixed text to output made from a file or a directory. check would otherwise
  // answer 1 here, because the zero-filled file does not hold its own name as reference; the
  // failed output must outrank that and give 2.
  const std::vector<std::string> kCommands[] = {
      {"--help"},
      {"--version"},
      {"help"},
      {"show", "--help"},
      {"help", "set"},
      {"fields"},
      {"show", dir.file("A.AIR")},
      {"get", dir.file("A.AIR"), "engine-count"},
      {"table", "--help"},
      {"table", dir.file("A.AIR")},
      {"check", "--json", dir.path()},
      {"dump", dir.file("A.AIR")},
  };
  const struct {
    Sink sink;
    const char* reason;
  } kSinks[] = {{Sink::Full, "No space left on device"},
                {Sink::Closed, "Bad file descriptor"},
                {Sink::BrokenPipe, "Broken pipe"}};
  for (const auto& sink : kSinks) {
    for (const std::vector<std::string>& words : kCommands) {
      SCOPED_TRACE(words.front() + " " + sink.reason);
      const CommandRun run = RunInto(sink.sink, words);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, "veldanor: standard output: " + std::string(sink.reason) + "\n");
    }
  }
}

// The real binary with its standard output and error a terminal: all that it wrote there.
std::string OnATerminal(const std::vector<std::string>& words, const std::string& directory) {
  std::vector<std::string> arguments = {VELDANOR_BINARY};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int terminal = -1;
  // forkpty gives the child a new terminal as standard input, output and error, so the program
  // finds itself on a terminal although the tests themselves may run without one.
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(121);
    ::execv(argv[0], argv.data());
    ::_exit(123);
  }
  std::string seen;
  char buffer[4096];
  // Reading has to come before waitpid: a child that fills the terminal's buffer waits for a
  // reader and would not end. When the child has gone, read returns 0 or, on Linux, fails with
  // EIO, and either ends the loop. The terminal by default adds a carriage return to each line
  // feed, so the text suits a search for pieces.
  for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) seen.append(buffer, got);
  ::close(terminal);
  ::waitpid(child, nullptr, 0);
  return seen;
}

// On a terminal, a name's characters that would reorder or hide what follows are escaped in
// errors and listings alike; through a pipe the name is given whole.
TEST(Binary, NamesThatWouldReorderOrHideTextAreEscapedOnATerminal) {
  TempDir dir;
  const std::string sneaky = "A\u202eRIA.AIR";
  WriteFile(dir.file(sneaky), WithLayoutCode(std::string(3000, '\0'), 3));
  // U+202E is the bytes E2 80 AE in UTF-8, and each byte becomes a backslash, an x and two hex
  // digits; the RIA that follows AE is the name's own text.
  const std::string escaped = "A\\xE2\\x80\\xAERIA.AIR";

  const std::string seen =
      OnATerminal({"get", sneaky, "GONE\u200b.AIR", "--", "engine-count"}, dir.path());
  EXPECT_NE(seen.find("==> " + escaped + " <=="), std::string::npos) << seen;
  EXPECT_NE(seen.find("veldanor: GONE\\xE2\\x80\\x8B.AIR: No such file or directory"),
            std::string::npos)
      << seen;
  EXPECT_EQ(seen.find("\u202e"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("\u200b"), std::string::npos) << seen;

  const CommandRun piped =
      RunBinary({"get", sneaky, "GONE\u200b.AIR", "--", "engine-count"}, dir.path());
  // One file that cannot be read makes the status 2, although the other's value, 0 from a
  // zero-filled file, is still printed.
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.out, "==> " + sneaky + " <==\n0\n");
  EXPECT_EQ(piped.err, "veldanor: GONE\u200b.AIR: No such file or directory\n");
}

// table and check name many files: escaped as get's are on a terminal, given whole through a
// pipe, and always escaped in JSON.
TEST(Binary, TableAndCheckEscapeNamesAsTheOtherCommandsDo) {
  TempDir dir;
  const std::string sneaky = "A\u202eRIA.AIR";
  WriteFile(dir.file(sneaky), WithLayoutCode(std::string(3000, '\0'), 3));
  const std::string escaped = "A\\xE2\\x80\\xAERIA.AIR";
  for (const std::string command : {"table", "check"}) {
    SCOPED_TRACE(command);
    const std::string seen = OnATerminal({command, sneaky, "GONE\u200b.AIR"}, dir.path());
    EXPECT_NE(seen.find(escaped), std::string::npos) << seen;
    EXPECT_NE(seen.find("veldanor: GONE\\xE2\\x80\\x8B.AIR: No such file or directory"),
              std::string::npos)
        << seen;
    EXPECT_EQ(seen.find("\u202e"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("\u200b"), std::string::npos) << seen;

    const CommandRun piped = RunBinary({command, sneaky, "GONE\u200b.AIR"}, dir.path());
    EXPECT_NE(piped.out.find(sneaky), std::string::npos) << piped.out;
    EXPECT_EQ(piped.err, "veldanor: GONE\u200b.AIR: No such file or directory\n");

    const CommandRun json = RunBinary({command, "--json", sneaky}, dir.path());
    EXPECT_EQ(json.out.find("\u202e"), std::string::npos) << json.out;
    EXPECT_EQ(nlohmann::json::parse(json.out).at(0).at("file"), escaped);
  }
}

TEST(Binary, AStartingPlaceThatIsNoDirectoryOrAircraftFileIsTrouble) {
  TempDir dir;
  WriteFile(dir.file("NOTES.TXT"), "notes");
  WriteFile(dir.file(".HIDDEN.AIR"), "hidden");
  // A single word that is no command is a place to start from, and each of these must be refused.
  // .HIDDEN.AIR has the right ending but starts with a dot; /dev/null exists but is a device. The
  // other names are looked up in the temporary directory the program runs in.
  const struct {
    std::string name;
    std::string complaint;
  } kCases[] = {
      {"gone", "gone: No such file or directory"},
      {"NOTES.TXT", "NOTES.TXT: not an aircraft file (.AIR)"},
      {".HIDDEN.AIR", ".HIDDEN.AIR: not an aircraft file (.AIR)"},
      {"/dev/null", "/dev/null: neither a directory nor an aircraft file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CommandRun run = RunBinary({c.name}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "veldanor: " + c.complaint + "\n");
  }
}

}  // namespace
}  // namespace veldanor::testing
