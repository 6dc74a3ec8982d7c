// diff compares two planes field by field, each read at its own layout, and answers as cmp
// and diff do: 0 the same, 1 different, 2 trouble.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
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
  // A line naming both files heads the columns; texts are quoted.
  const std::size_t width = std::max(first.size(), std::string("\"Twin Jet\"").size()) + 2;
  EXPECT_EQ(run.out, "NAME          " + PadTo(first, width) + second + "\n" + "engine-count  " +
                         PadTo("2", width) + "4\n" + "plane-name    " +
                         PadTo("\"Twin Jet\"", width) + "\"Quad\"\n");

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

// A long text goes below its name, quoted, a line for each file, so that old and new can be
// told apart however alike they begin; blanks at the end show inside the quotes.
TEST_F(Diff, LongTextsAreQuotedOneToALine) {
  const std::string common(40, 'd');
  Set(first, {"description:fs5.0a-camel=" + common + " old ", "plane-name=Same "});
  Set(second, {"description:fs5.0a-camel=" + common + " new", "plane-name=Same"});
  CurrentDirectory cwd;
  cwd.enter(dir.path());
  const CommandRun run = RunHere({"diff", "A.AIR", "B.AIR", "--plane", "fs5.0a-camel"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "NAME        A.AIR    B.AIR\n"
            "plane-name  \"Same \"  \"Same\"\n"
            "description:fs5.0a-camel\n"
            "  < \"" +
                common +
                " old \"\n"
                "  > \"" +
                common + " new\"\n");
}

// --plane keeps the fields every plane shares and that plane's own.
TEST_F(Diff, APlaneKeepsTheSharedFieldsAndItsOwn) {
  Set(first, {"engine-count=2", "description:fs5.0a-camel=Old", "engine-thrust:fs5.0a-dc-9=1"});
  Set(second, {"engine-count=3", "description:fs5.0a-camel=New", "engine-thrust:fs5.0a-dc-9=2"});
  const struct {
    std::string plane;
    std::set<std::string> included;
    std::string left_out;
  } kCases[] = {
      {"fs5.0a-camel", {"engine-count", "description:fs5.0a-camel"}, "engine-thrust:fs5.0a-dc-9"},
      {"fs5.0a-dc-9", {"engine-count", "engine-thrust:fs5.0a-dc-9"}, "description:fs5.0a-camel"},
  };
  // The planes each field exists for, as fields lists them.
  std::map<std::string, nlohmann::json> planes;
  for (const nlohmann::json& field : nlohmann::json::parse(RunHere({"fields", "--json"}).out)) {
    planes[field.at("name").get<std::string>()] = field.at("planes");
  }
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.plane);
    const CommandRun run = RunHere({"diff", first, second, "--plane=" + c.plane, "--json"});
    EXPECT_EQ(run.status, 1) << run.err;
    std::set<std::string> names;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    for (const nlohmann::json& difference : report.at("differences")) {
      const std::string name = difference.at("name").get<std::string>();
      names.insert(name);
      const nlohmann::json& held = planes.at(name);
      EXPECT_TRUE(name.find(':') == std::string::npos ||
                  std::find(held.begin(), held.end(), c.plane) != held.end())
          << name;
    }
    for (const std::string& name : c.included) EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_FALSE(names.contains(c.left_out));
    EXPECT_TRUE(RunHere({"diff", first, second}).out.find(c.left_out) != std::string::npos);
  }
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
