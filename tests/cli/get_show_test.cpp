// get and show on several files, as JSON, and for one plane; names escaped for a terminal.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_support.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

class Listings : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd.enter(dir.path());
    WriteFile("A.AIR", WithLayoutCode(std::string(3000, '\0'), 3));
    WriteFile("B.AIR", WithLayoutCode(std::string(3000, '\0'), 5));
    ASSERT_EQ(RunHere({"set", "A.AIR", "engine-count=2", "plane-name=Alpha"}).status, 0);
    ASSERT_EQ(RunHere({"set", "B.AIR", "engine-count=3", "plane-name=Bravo"}).status, 0);
  }
  // The names that a listing of NAME VALUE lines holds.
  static std::set<std::string> Names(const std::string& listing) {
    std::set<std::string> names;
    for (std::size_t at = 0; at < listing.size(); at = listing.find('\n', at) + 1) {
      names.insert(listing.substr(at, listing.find(' ', at) - at));
    }
    return names;
  }
  TempDir dir;
  CurrentDirectory cwd;
};

TEST_F(Listings, GetTakesSeveralFilesBeforeADoubleDashEachHeadedByItsName) {
  const CommandRun one = RunHere({"get", "A.AIR", "engine-count", "plane-name"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "2\nAlpha\n");  // one file: no heading, as before

  const CommandRun two = RunHere({"get", "A.AIR", "B.AIR", "--", "engine-count", "plane-name"});
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.out, "==> A.AIR <==\n2\nAlpha\n\n==> B.AIR <==\n3\nBravo\n");
  // Options may stand anywhere before the "--".
  EXPECT_EQ(RunHere({"get", "A.AIR", "--json", "B.AIR", "--", "engine-count"}).status, 0);

  // A second file without the "--" is no field, and the message says how to give it.
  const CommandRun undivided = RunHere({"get", "A.AIR", "B.AIR"});
  EXPECT_EQ(undivided.status, 2);
  EXPECT_EQ(undivided.out, "");
  EXPECT_EQ(undivided.err,
            "veldanor: B.AIR: no such field (several files end at '--': get FILE... -- "
            "NAME...)\n");

  // A file that cannot be read is reported; the others are still listed.
  const CommandRun missing = RunHere({"get", "A.AIR", "C.AIR", "B.AIR", "--", "engine-count"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "==> A.AIR <==\n2\n\n==> B.AIR <==\n3\n");
  EXPECT_EQ(missing.err, "veldanor: C.AIR: No such file or directory\n");
}

TEST_F(Listings, GetWritesJsonOfEachFilesValues) {
  const CommandRun one = RunHere({"get", "--json", "A.AIR", "engine-count", "plane-name"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(nlohmann::json::parse(one.out), nlohmann::json::parse(R"({"file": "A.AIR",
                                      "values": {"engine-count": 2, "plane-name": "Alpha"}})"));
  const CommandRun two = RunHere({"get", "A.AIR", "B.AIR", "--json", "--", "engine-count"});
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(nlohmann::json::parse(two.out), nlohmann::json::parse(R"([
      {"file": "A.AIR", "values": {"engine-count": 2}},
      {"file": "B.AIR", "values": {"engine-count": 3}}])"));
}

TEST_F(Listings, ShowTakesSeveralFilesInTextAndJson) {
  const std::string a = RunHere({"show", "A.AIR"}).out;
  const std::string b = RunHere({"show", "B.AIR"}).out;
  const CommandRun both = RunHere({"show", "A.AIR", "B.AIR"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, "==> A.AIR <==\n" + a + "\n==> B.AIR <==\n" + b);

  const CommandRun json = RunHere({"show", "--json", "A.AIR", "B.AIR"});
  EXPECT_EQ(json.status, 0) << json.err;
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  ASSERT_TRUE(parsed.is_array());
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0], nlohmann::json::parse(RunHere({"show", "--json", "A.AIR"}).out));
  EXPECT_EQ(parsed[1].at("file"), "B.AIR");
  EXPECT_EQ(parsed[1].at("layout_code"), 5);
}

// --plane keeps the fields that every plane shares and the plane's own, in show and in get's
// listing of every field (get without a NAME).
TEST_F(Listings, APlaneKeepsTheSharedFieldsAndItsOwn) {
  const std::set<std::string> every = Names(RunHere({"show", "A.AIR"}).out);
  const CommandRun show = RunHere({"show", "--plane", "fs5.0a-learjet", "A.AIR"});
  EXPECT_EQ(show.status, 0) << show.err;
  const std::set<std::string> learjet = Names(show.out);
  EXPECT_TRUE(learjet.contains("engine-count"));
  EXPECT_TRUE(learjet.contains("plane-name"));
  EXPECT_TRUE(learjet.contains("engine-thrust:fs5.0a-learjet"));
  EXPECT_TRUE(learjet.contains("description:fs5.0a-learjet"));
  EXPECT_FALSE(learjet.contains("engine-thrust:fs5.0a-dc-9"));
  EXPECT_FALSE(learjet.contains("engine-horsepower:fs5.0-cessna"));
  for (const std::string& name : learjet) {
    EXPECT_TRUE(every.contains(name)) << name;
    EXPECT_TRUE(name.find(':') == std::string::npos || name.ends_with(":fs5.0a-learjet")) << name;
  }
  // The fields that the FS5.0 Learjet shares with the FS5.0 DC-9 are there under either name.
  const std::set<std::string> dc9 = Names(RunHere({"show", "--plane=fs5.0-dc-9", "A.AIR"}).out);
  EXPECT_TRUE(dc9.contains("engine-thrust:fs5.0-dc-9"));

  const CommandRun get = RunHere({"get", "A.AIR", "--plane", "fs5.0a-learjet"});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, show.out);
  const CommandRun json = RunHere({"show", "--json", "--plane", "fs5.0a-learjet", "A.AIR"});
  std::set<std::string> json_names;
  const nlohmann::json shown = nlohmann::json::parse(json.out);
  for (const nlohmann::json& field : shown.at("fields")) {
    json_names.insert(field.at("name").get<std::string>());
  }
  EXPECT_EQ(json_names, learjet);
}

// A name that would reorder or hide text is escaped where a terminal shows it, passed whole
// to a pipe, and always escaped in JSON.
TEST_F(Listings, NamesAreEscapedForATerminalAndInJson) {
  const std::string sneaky = "gpj.\u202eRIA.AIR";
  WriteFile(sneaky, ReadFile("A.AIR"));
  const std::string escaped = "gpj.\\xE2\\x80\\xAERIA.AIR";

  const CommandRun missing = RunHere({"get", "x\u200b.AIR", "engine-count"}, true);
  EXPECT_EQ(missing.err, "veldanor: x\\xE2\\x80\\x8B.AIR: No such file or directory\n");
  const CommandRun piped = RunHere({"get", "x\u200b.AIR", "engine-count"});
  EXPECT_EQ(piped.err, "veldanor: x\u200b.AIR: No such file or directory\n");

  EXPECT_EQ(RunHere({"get", sneaky, "A.AIR", "--", "engine-count"}, true).out,
            "==> " + escaped + " <==\n2\n\n==> A.AIR <==\n2\n");
  EXPECT_EQ(RunHere({"get", sneaky, "A.AIR", "--", "engine-count"}).out,
            "==> " + sneaky + " <==\n2\n\n==> A.AIR <==\n2\n");
  for (const bool terminal : {false, true}) {
    const CommandRun json = RunHere({"show", "--json", sneaky}, terminal);
    EXPECT_EQ(nlohmann::json::parse(json.out).at("file"), escaped);
    EXPECT_EQ(json.out.find("\u202e"), std::string::npos);
  }

  const CommandRun backup = RunHere({"backup"}, true);
  EXPECT_EQ(backup.status, 0) << backup.err;
  EXPECT_NE(backup.out.find(escaped), std::string::npos) << backup.out;
  EXPECT_EQ(backup.out.find("\u202e"), std::string::npos) << backup.out;
}

}  // namespace
}  // namespace veldanor::testing
