// copy writes the bytes one plane holds for the named fields into another, each read at its
// own file's layout and written at the other's, all of them or none.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli/cli_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

using namespace offsets;

class Copy : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(from_path, from);
    WriteFile(to_path, to);
  }
  TempDir dir;
  std::string from_path = dir.file("FROM.AIR");
  std::string to_path = dir.file("TO.AIR");
  std::string from = WithLayoutCode(RandomBytes(3000, 41), 5);
  std::string to = WithLayoutCode(RandomBytes(2600, 42), 3);
};

// The named fields only, their whole width: a text's bytes after its NUL fill too, and a
// pair's two words even where they differ.
TEST_F(Copy, NamedFieldsAreCopiedWhole) {
  const CommandRun run =
      RunHere({"copy", from_path, to_path, "plane-name", "main-tank-capacity",
               "engine-thrust:fs5.0a-learjet", "colour-nose-cone:fs5.0-learjet"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::string expected = to;
  for (const Field& field :
       {kPlaneName, kMainTankCapacity, kThrustFs50aLearjet, kColourFs50LearjetNoseCone}) {
    expected.replace(field.at(0), field.width, from.substr(field.at(12), field.width));
  }
  EXPECT_EQ(ReadFile(to_path), expected);
  EXPECT_EQ(ReadFile(from_path), from);
}

struct Refusal {
  const char* what;
  std::vector<std::string> words;  // after "copy"; "FROM", "TO" and "SHORT" stand for files
  std::string message;             // after "veldanor: "; "@" stands for the directory
};
void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.what; }

const std::vector<Refusal>& Refusals() {
  static const std::vector<Refusal> kRefusals = {
      {"unknown_names",
       {"FROM", "TO", "engine-count", "engine-cout", "colour-engines"},
       "engine-cout: no such field ('veldanor fields' lists them)\n"
       "veldanor: colour-engines: no such field ('veldanor fields' lists them)\n"},
      {"from_missing", {"NONE", "TO"}, "@/NONE.AIR: No such file or directory\n"},
      {"to_missing", {"FROM", "NONE"}, "@/NONE.AIR: No such file or directory\n"},
      {"from_too_short",
       {"SHORT", "TO", "engine-count", "dry-weight", "wing-area"},
       "@/SHORT.AIR: the file ends at byte 320, before wing-area\n"},
      {"from_too_short_for_every_field",
       {"SHORT", "TO"},
       "@/SHORT.AIR: the file ends at byte 320, before overspeed-warning\n"},
      {"to_too_short",
       {"FROM", "SHORT", "engine-count", "dry-weight", "wing-area"},
       "@/SHORT.AIR: the file ends at byte 320, before wing-area\n"},
  };
  return kRefusals;
}

class CopyRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CopyRefusal, LeavesTheFileUntouchedAndSaysWhy) {
  const Refusal& refusal = GetParam();
  TempDir dir;
  const std::string from = WithLayoutCode(RandomBytes(3000, 43), 4);
  const std::string to = WithLayoutCode(RandomBytes(3000, 44), 3);
  const std::string short_plane = WithLayoutCode(RandomBytes(320, 45), 3);
  WriteFile(dir.file("FROM.AIR"), from);
  WriteFile(dir.file("TO.AIR"), to);
  WriteFile(dir.file("SHORT.AIR"), short_plane);
  struct stat before {};
  ASSERT_EQ(::stat(dir.file("TO.AIR").c_str(), &before), 0);

  std::vector<std::string> words = {"copy"};
  for (std::size_t i = 0; i < refusal.words.size(); ++i) {
    words.push_back(i < 2 ? dir.file(refusal.words[i] + ".AIR") : refusal.words[i]);
  }
  const CommandRun run = RunHere(words);
  std::string message = refusal.message;
  if (message.starts_with('@')) message.replace(0, 1, dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veldanor: " + message);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(dir.file("FROM.AIR")), from);
  EXPECT_EQ(ReadFile(dir.file("TO.AIR")), to);
  EXPECT_EQ(ReadFile(dir.file("SHORT.AIR")), short_plane);
  struct stat after {};
  ASSERT_EQ(::stat(dir.file("TO.AIR").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(Files, CopyRefusal, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                           return std::string(param.param.what);
                         });

TEST_F(Copy, AFileThatMayOnlyBeReadIsRefused) {
  const ReadOnlyFile read_only(to_path);
  if (!read_only.active()) GTEST_SKIP() << "cannot make a file read-only here";
  const CommandRun run = RunHere({"copy", from_path, to_path});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("veldanor: " + to_path + ": "), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(to_path), to);
}

// A write that fails part of the way is put back: TO is as it was, and the status is 1.
TEST_F(Copy, AWriteThatFailsIsPutBack) {
  CommandRun run;
  {
    const FailingWrite tenth(10);
    run = RunHere({"copy", from_path, to_path});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("veldanor: " + to_path + ": writing "));
  EXPECT_TRUE(run.err.ends_with(": Input/output error; the file was put back as it was\n"))
      << run.err;
  EXPECT_EQ(ReadFile(to_path), to);
}

// The real programs in a pipe, as a user types it.
TEST_F(Copy, ShowPipedIntoApplyThroughTheRealBinary) {
  const std::string command = "'" VELDANOR_BINARY "' show '" + from_path +
                              "' --json | '" VELDANOR_BINARY "' apply '" + to_path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const CommandRun diff = RunBinary({"diff", from_path, to_path});
  EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
  EXPECT_EQ(diff.out, "");
}

}  // namespace
}  // namespace veldanor::testing
