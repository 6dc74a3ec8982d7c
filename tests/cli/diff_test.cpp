// diff compares two planes field by field, each read at its own layout, and answers as cmp
// and diff do: 0 the same, 1 different, 2 trouble.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

class Diff : public ::testing::Test {
 protected:
  // Zeros apart from the layout code, so that every field reads alike in both.
  void SetUp() override {
    WriteFile(first, WithLayoutCode(std::string(3000, '\0'), 3));
    WriteFile(second, WithLayoutCode(std::string(3000, '\0'), 5));
  }
  void Set(const std::string& path, const std::vector<std::string>& assignments) {
    std::vector<std::string> words = {"set", path};
    words.insert(words.end(), assignments.begin(), assignments.end());
    ASSERT_EQ(RunHere(words).status, 0);
  }
  TempDir dir;
  std::string first = dir.file("A.AIR");
  std::string second = dir.file("B.AIR");
};

TEST_F(Diff, TheSameValuesAtDifferentLayoutsAreNoDifference) {
  Set(first, {"engine-count=2", "plane-name=Twin", "yaw-rate=-5"});
  Set(second, {"engine-count=2", "plane-name=Twin", "yaw-rate=-5"});
  ASSERT_NE(ReadFile(first).substr(4), ReadFile(second).substr(4));  // the bytes do differ

  const CommandRun run = RunHere({"diff", first, second});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST_F(Diff, DifferingFieldsAreListedWithBothValues) {
  Set(first, {"engine-count=2", "plane-name=Twin Jet", "colour-engines:fs5.0a-dc-9=3"});
  Set(second, {"engine-count=4", "plane-name=Quad", "colour-engines:fs5.0a-dc-9=3"});

  const CommandRun run = RunHere({"diff", first, second});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "engine-count  2         4\n"
            "plane-name    Twin Jet  Quad\n");

  const CommandRun json = RunHere({"diff", "--json", first, second});
  EXPECT_EQ(json.status, 1) << json.err;
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed.at("files"), nlohmann::json::array({first, second}));
  EXPECT_EQ(parsed.at("layout_codes"), nlohmann::json::array({3, 5}));
  const nlohmann::json& differences = parsed.at("differences");
  ASSERT_EQ(differences.size(), 2u);
  EXPECT_EQ(differences[0].at("name"), "engine-count");
  EXPECT_EQ(differences[0].at("offsets"),
            nlohmann::json::array({offsets::kEngineCount.at(offsets::kLayout3.shift),
                                   offsets::kEngineCount.at(offsets::kLayout5.shift)}));
  EXPECT_EQ(differences[0].at("values"), nlohmann::json::array({2, 4}));
  EXPECT_EQ(differences[1].at("name"), "plane-name");
  EXPECT_EQ(differences[1].at("values"), nlohmann::json::array({"Twin Jet", "Quad"}));
}

// A pair shows its second word, so only that one counts, as on the screen.
TEST_F(Diff, ValuesAreComparedAsShownNotAsBytes) {
  std::string bytes = ReadFile(first);
  PutWord(bytes, offsets::kMainTankCapacity.offset, 99);  // the word that no screen shows
  WriteFile(first, bytes);
  EXPECT_EQ(RunHere({"diff", first, second}).status, 0);
}

TEST_F(Diff, AFileThatCannotBeReadIsTroubleAndNothingIsMade) {
  const std::string missing = dir.file("C.AIR");
  const CommandRun run = RunHere({"diff", first, missing});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "veldanor: " + missing + ": No such file or directory\n");
  struct stat info {};
  EXPECT_NE(::stat(missing.c_str(), &info), 0);

  const CommandRun directory = RunHere({"diff", dir.path(), second});
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.err, "veldanor: " + dir.path() + ": Is a directory\n");
}

}  // namespace
}  // namespace veldanor::testing
