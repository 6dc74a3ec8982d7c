// The round trips that carry a plane's values to another plane, over random files of every
// pair of layouts: what show --json prints, given to apply, leaves diff nothing to report, and
// copy leaves it only the name and the reference file; each checked against the offsets
// written out by hand, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

using offsets::Kind;

// Where the last field ends: the FS5.0a Cessna's description.
constexpr std::size_t kFieldsEnd = 2281 + 256;

struct Planes {
  Layout from;
  Layout to;
};
void PrintTo(const Planes& planes, std::ostream* os) {
  *os << planes.from.code << " to " << planes.to.code;
}

std::vector<Planes> EveryPairOfLayouts() {
  std::vector<Planes> pairs;
  for (const Layout& from : kLayouts) {
    for (const Layout& to : kLayouts) pairs.push_back({from, to});
  }
  return pairs;
}

// Random bytes, with texts that end in NUL fill and hold what set's escapes must carry: a
// backslash that reads as an escape, control bytes, bytes above 0x7F.
std::string RandomPlane(std::mt19937& random, const Layout& layout, std::size_t size) {
  std::string bytes =
      WithLayoutCode(RandomBytes(size, static_cast<std::uint32_t>(random())), layout.code);
  const std::string pieces[] = {"\\x41", std::string(1, '\0'), "\r\n", "\x7f\xff", "A B"};
  for (const FieldCase& c : FieldCases()) {
    if (c.field.kind != Kind::Text || random() % 2 == 0) continue;
    const std::size_t at = c.field.at(layout.shift);
    std::string text;
    while (text.size() < c.field.width) text += pieces[random() % std::size(pieces)];
    text.resize(random() % (c.field.width + 1));
    bytes.replace(at, c.field.width, Filled(text, c.field.width));
  }
  return bytes;
}

std::string Extent(const std::string& bytes, const FieldCase& c, const Layout& layout) {
  return bytes.substr(c.field.at(layout.shift), c.field.width);
}

// Every byte that no field covers at the layout.
std::string Uncovered(std::string bytes, const Layout& layout) {
  for (const FieldCase& c : FieldCases()) {
    bytes.replace(c.field.at(layout.shift), c.field.width, std::string(c.field.width, '#'));
  }
  return bytes;
}

// The names that diff --json reports.
std::set<std::string> Differences(const CommandRun& run) {
  std::set<std::string> names;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  for (const auto& difference : report.at("differences")) {
    names.insert(difference.at("name").get<std::string>());
  }
  return names;
}

// Two random planes long enough for every field, written to files.
struct RandomFiles {
  RandomFiles(std::mt19937& random, const Planes& planes)
      : from(RandomPlane(random, planes.from, kFieldsEnd + random() % 600)),
        to(RandomPlane(random, planes.to, kFieldsEnd + random() % 600)) {
    WriteFile(from_path, from);
    WriteFile(to_path, to);
  }
  TempDir dir;
  const std::string from_path = dir.file("FROM.AIR");
  const std::string to_path = dir.file("TO.AIR");
  const std::string from;
  const std::string to;
};

class RoundTrip : public ::testing::TestWithParam<Planes> {};

TEST_P(RoundTrip, ShowThenApplyLeavesNoDifference) {
  const Planes planes = GetParam();
  std::mt19937 random(1000 + planes.from.code * 10 + planes.to.code);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const RandomFiles files(random, planes);
    const std::string &from_path = files.from_path, &to_path = files.to_path;
    const std::string &from = files.from, &to = files.to;

    const CommandRun shown = RunHere({"show", from_path, "--json"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const CommandRun applied = RunHereWithInput({"apply", to_path}, shown.out);
    ASSERT_EQ(applied.status, 0) << applied.err;
    const CommandRun diff = RunHere({"diff", from_path, to_path});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;

    // Each field holds what FROM holds, a pair both words of the one shown, and no other
    // byte moved.
    const std::string result = ReadFile(to_path);
    EXPECT_EQ(result.size(), to.size());
    EXPECT_EQ(Uncovered(result, planes.to), Uncovered(to, planes.to));
    for (const FieldCase& c : FieldCases()) {
      std::string expected = Extent(from, c, planes.from);
      if (c.field.kind == Kind::Pair) expected.replace(0, 2, expected.substr(2));
      EXPECT_EQ(Extent(result, c, planes.to), expected) << c.name;
    }
    EXPECT_EQ(ReadFile(from_path), from);
  }
}

TEST_P(RoundTrip, CopyLeavesOnlyTheNameAndTheReference) {
  const Planes planes = GetParam();
  std::mt19937 random(2000 + planes.from.code * 10 + planes.to.code);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const RandomFiles files(random, planes);
    const std::string &from_path = files.from_path, &to_path = files.to_path;
    const std::string &from = files.from, &to = files.to;

    const CommandRun copied = RunHere({"copy", from_path, to_path});
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.out, "");
    const CommandRun diff = RunHere({"diff", "--json", from_path, to_path});
    ASSERT_NE(diff.status, 2) << diff.err;
    const std::set<std::string> differences = Differences(diff);
    const std::set<std::string> own = {"plane-name", "reference-file"};
    EXPECT_TRUE(std::includes(own.begin(), own.end(), differences.begin(), differences.end()))
        << diff.out;
    EXPECT_EQ(diff.status, differences.empty() ? 0 : 1);

    // Every field's whole width as FROM holds it, the name and the reference as they were.
    const std::string result = ReadFile(to_path);
    EXPECT_EQ(result.size(), to.size());
    EXPECT_EQ(Uncovered(result, planes.to), Uncovered(to, planes.to));
    for (const FieldCase& c : FieldCases()) {
      EXPECT_EQ(Extent(result, c, planes.to),
                own.contains(c.name) ? Extent(to, c, planes.to) : Extent(from, c, planes.from))
          << c.name;
    }
    EXPECT_EQ(ReadFile(from_path), from);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip, ::testing::ValuesIn(EveryPairOfLayouts()),
                         [](const ::testing::TestParamInfo<Planes>& param) {
                           return "from" + std::to_string(param.param.from.code) + "to" +
                                  std::to_string(param.param.to.code);
                         });

}  // namespace
}  // namespace veldanor::testing
