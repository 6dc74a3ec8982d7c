// The real binary's command line: usage, version, wrong use, and what it does to files.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_support.hpp"
#include "cli/version.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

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

std::string Usage() { return RunBinary({"--help"}).out; }

TEST(Binary, HelpGoesToStandardOutputWithStatusZero) {
  const std::string usage = Usage();
  EXPECT_TRUE(usage.starts_with("Usage: veldanor [DIR | FILE]\n")) << usage;
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-h"}, {"--help"}, {"get", "--help"}, {"show", "x", "-h"}}) {
    SCOPED_TRACE(words.back());
    const CommandRun run = RunBinary(words);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, usage);
    EXPECT_EQ(run.err, "");
  }
}

TEST(Binary, VersionIsTheProjectsAndTheManualPagesToo) {
  const CommandRun run = RunBinary({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "veldanor " + std::string(cli::kVersion) + "\n");
  EXPECT_EQ(run.err, "");

  std::ifstream manual(VELDANOR_MANUAL_PAGE);
  std::string title;
  for (std::string line; std::getline(manual, line);) {
    if (line.starts_with(".TH ")) title = line;
  }
  EXPECT_NE(title.find("\"veldanor " + std::string(cli::kVersion) + "\""), std::string::npos)
      << title;
}

struct WrongUse {
  std::vector<std::string> words;
  std::string complaint;
};

TEST(Binary, WrongUseSaysWhatIsWrongThenTheUsageOnStandardErrorWithStatusTwo) {
  const std::string usage = Usage();
  const WrongUse kCases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--version=2"}, "unknown option '--version=2'"},
      {{"--\x1b[2J"}, "unknown option '--\\x1B[2J'"},  // nothing that drives the terminal
      {{"-\x07"}, "unknown option '-\\x07'"},
      {{"a", "b"}, "too many arguments"},
      {{"fields", "extra"}, "fields takes no FILE"},
      {{"get", "A.AIR"}, "get takes FILE and at least one NAME"},
      {{"show"}, "show takes one FILE"},
      {{"show", "A.AIR", "B.AIR"}, "show takes one FILE"},
      {{"set", "A.AIR"}, "set takes FILE and at least one NAME=VALUE"},
      {{"diff", "A.AIR"}, "diff takes FILE1 and FILE2"},
      {{"backup", "a", "b"}, "backup takes at most one DIR"},
      {{"show", "--bogus", "A.AIR"}, "show: unknown option '--bogus'"},
      {{"get", "--json", "A.AIR", "engine-count"}, "get: unknown option '--json'"},
      {{"diff", "-j", "A.AIR", "B.AIR"}, "diff: unknown option '-j'"},
  };
  for (const WrongUse& c : kCases) {
    SCOPED_TRACE(c.complaint);
    const CommandRun run = RunBinary(c.words);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "veldanor: " + c.complaint + "\n" + usage);
  }
}

TEST(Binary, GetOnAMissingFileSaysSoAndMakesNothing) {
  TempDir dir;
  for (const char* command : {"get", "show"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> words = {command, "NEW.AIR"};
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

// A listing that could not be written is not reported as done.
TEST(Binary, OutputThatCannotBeWrittenIsTrouble) {
  TempDir dir;
  const std::string command = "'" VELDANOR_BINARY "' fields >/dev/full 2>'" + dir.file("err") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadFile(dir.file("err")), "veldanor: standard output: No space left on device\n");
}

TEST(Binary, AStartingPlaceThatIsNoDirectoryOrAircraftFileIsTrouble) {
  TempDir dir;
  WriteFile(dir.file("NOTES.TXT"), "notes");
  WriteFile(dir.file(".HIDDEN.AIR"), "hidden");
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
