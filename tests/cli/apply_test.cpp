// apply writes the values of a JSON document, what show --json prints or a plain object of
// names and values, as set would write them: all of them or, for anything it refuses, none.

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

// Checks `apply` from the outside: each test puts a plane file in a temporary directory, feeds
// JSON to the command, and compares exit status, output and the bytes left on disk. Refusals are
// table-driven, one row for each bad document, and run both with and without `--dry-run`. The
// accepted cases build the expected file by hand from the original, so a stray change elsewhere in
// the file fails them as well. Status 2 stands for input that is refused or cannot be read, and
// status 1 for a write that failed part-way.
struct Refusal {
  // Becomes the test's name through the generator below, so it has to be unique in the table and
  // use letters, digits and underscores alone, as GoogleTest demands.
  const char* what;
  std::string json;
  // Begins after the first "veldanor: " only: where several values are refused, the later lines
  // carry the prefix themselves. A leading '@' stands for the plane file's path, which is not
  // known until the test runs.
  std::string message;  // after "veldanor: "
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.what; }

const std::vector<Refusal>& Refusals() {
  static const std::vector<Refusal> kRefusals = {
      {"no_json_with_its_line_and_column", "{\n  \"engine-count\": 2,\n  \"plane-name\" }",
       "standard input: line 3, column 16: not JSON: syntax error while parsing object "
       "separator - unexpected '}'; expected ':'\n"},
      {"nothing_at_all", "",
       "standard input: line 1, column 1: not JSON: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal\n"},
      {"more_after_the_object", "{\"engine-count\": 2}\n{}",
       "standard input: line 2, column 1: not JSON: syntax error while parsing value - "
       "unexpected '{'; expected end of input\n"},
      {"a_control_byte_in_the_parser_s_words", "{\"plane-name\": \"\x1b\"}",
       "standard input: line 1, column 17: not JSON: syntax error while parsing value - "
       "invalid string: control character U+001B (ESC) must be escaped to \\u001B; last read: "
       "'\"<U+001B>'\n"},
      {"an_array", "[{\"engine-count\": 2}]",
       "standard input: neither what 'veldanor show --json' prints nor an object of names and "
       "values\n"},
      {"unknown_name", "{\"engine-count\": 2, \"engine-cout\": 3}",
       "engine-cout: no such field ('veldanor fields' lists them)\n"},
      {"name_given_twice", "{\"engine-count\": 2, \"dry-weight\": 1, \"engine-count\": 3}",
       "standard input: engine-count: named twice\n"},
      {"field_given_twice_in_a_document",
       "{\"fields\": [{\"name\": \"gear-type\", \"value\": 0}, {\"name\": \"gear-type\", "
       "\"value\": 256}]}",
       "standard input: gear-type: named twice\n"},
      {"key_given_twice_in_a_field_of_a_document",
       "{\"fields\": [{\"name\": \"gear-type\", \"value\": 0, \"value\": 256}]}",
       "standard input: value: named twice\n"},
      {"field_without_a_value", "{\"fields\": [{\"name\": \"gear-type\", \"offset\": 322}]}",
       "standard input: fields[0]: not an object with a name and a value\n"},
      {"field_with_a_key_of_its_own",
       "{\"fields\": [{\"name\": \"gear-type\", \"value\": 0, \"valeu\": 1}]}",
       "standard input: fields[0]: valeu: not a key of a field\n"},
      {"document_with_a_key_of_its_own", "{\"fields\": [], \"layout\": 3}",
       "standard input: layout: neither what 'veldanor show --json' prints nor an object of "
       "names and values\n"},
      {"fields_not_an_array", "{\"fields\": {\"gear-type\": 0}}",
       "standard input: fields: not an array\n"},
      {"number_out_of_range", "{\"engine-count\": 40000}",
       "engine-count=40000: 40000 is more than 32767: not written\n"},
      {"string_that_is_not_one_number", "{\"engine-count\": \"3x\"}",
       "engine-count=3x: not a number: 'x' after 3\n"},
      {"number_for_a_text", "{\"plane-name\": 3}",
       "plane-name=3: a text is given as a JSON string\n"},
      {"neither_number_nor_string", "{\"gear-type\": true, \"roll-rate\": null, \"yaw-rate\": [1]}",
       "gear-type=true: a number is given as a JSON number or string\n"
       "veldanor: roll-rate=null: a number is given as a JSON number or string\n"
       "veldanor: yaw-rate=[1]: a number is given as a JSON number or string\n"},
      {"text_too_long", "{\"reference-file\": \"ABCDEFGHI.AIR\"}",
       "reference-file=ABCDEFGHI.AIR: 13 bytes, the field holds 12\n"},
      {"text_without_code_page_437", "{\"plane-name\": \"\\u20ac\"}",
       "plane-name=\u20ac: '\u20ac' (U+20AC) has no code page 437 byte (write a raw byte as "
       "\\xNN)\n"},
      {"every_bad_value_is_named",
       "{\"engine-count\": 1.5e9, \"plane-name\": \"fine\", \"nothing\": 1}",
       "engine-count=1500000000.0: 1500000000.0 is more than 32767: not written\n"
       "veldanor: nothing: no such field ('veldanor fields' lists them)\n"},
      {"a_field_past_the_end_of_the_file",
       "{\"engine-count\": 2, \"description:fs5.0a-cessna\": \"Long\"}",
       "@: the file ends at byte 2500, before description:fs5.0a-cessna\n"},
  };
  return kRefusals;
}

class ApplyRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ApplyRefusal, LeavesTheFileUntouchedAndSaysWhy) {
  const Refusal& refusal = GetParam();
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  // The row about a field past the end depends on this length: its message names byte 2500.
  // Changing the size means changing that row, and a larger file could let the description fit.
  const std::string original = WithLayoutCode(RandomBytes(2500, 31), 5);
  WriteFile(path, original);
  // The modification time is taken before and after because comparing contents cannot reveal a
  // write that put the same bytes back.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::string message = refusal.message;
  if (message.starts_with('@')) message.replace(0, 1, path);

  // A dry run has to refuse the same documents with the same words and status, so that its success
  // tells the user what the real run would accept. Both passes share one file, which is compared
  // after the loop.
  for (const bool dry_run : {false, true}) {
    SCOPED_TRACE(dry_run ? "--dry-run" : "written");
    std::vector<std::string> words = {"apply", path};
    if (dry_run) words.push_back("--dry-run");
    const CommandRun run = RunHereWithInput(words, refusal.json);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "veldanor: " + message);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadFile(path), original);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The table sits in a function-local static, so it is built at the first call and does not depend
// on the order in which globals are initialised.
INSTANTIATE_TEST_SUITE_P(Documents, ApplyRefusal, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                           return std::string(param.param.what);
                         });

// Numbers as JSON numbers or strings, as set reads them; texts with set's escapes and the NUL
// fill; from a file or from standard input alike.
TEST(Apply, WritesAPlainObjectAsSetWouldWriteIt) {
  TempDir dir;
  const std::string original = WithLayoutCode(RandomBytes(3000, 32), 4);
  const std::string json =
      "{\"engine-count\": 2, \"dry-weight\": \"&H2328\", \"wing-area\": 252.5,\n"
      " \"main-tank-capacity\": \" 1e3 \", \"colour-engines:fs5.0a-dc-9\": 3,\n"
      " \"plane-name\": \"Learjet \\\\x41\\u00c4\", \"reference-file\": \"\",\n"
      " \"description:fs5.0-learjet\": \"Two\\\\x0D\\\\x0Alines\"}";
  // Layout code 4 places these fields 6 bytes further on than layout code 3 does, hence at(6)
  // throughout.
  std::string expected = original;
  PutWord(expected, kEngineCount.at(6), 2);
  // &H2328 is hexadecimal: 8192 + 768 + 32 + 8 = 9000.
  PutWord(expected, kDryWeight.at(6), 9000);
  PutWord(expected, kWingArea.at(6), 252);  // halves to even
  // 252.5 lies midway between 252 and 253, and the even one is taken.
  PutWord(expected, kMainTankCapacity.at(6), 1000);
  // One assignment fills two words: the capacity is stored a second time at second_at, and both
  // must get the 1000.
  PutWord(expected, kMainTankCapacity.second_at(6), 1000);
  // The file holds this count less 4096, so a given 3 is stored as -4093.
  PutWord(expected, kColourDc9Engines.at(6), 3 - 4096);
  expected.replace(kPlaneName.at(6), 30, Filled("Learjet A\x8e", 30));
  // An empty text is a value like any other: it clears all 12 bytes and does not leave the old
  // name standing.
  expected.replace(kReferenceFile.at(6), 12, std::string(12, '\0'));
  expected.replace(kDescriptionFs50Learjet.at(6), 256, Filled("Two\r\nlines", 256));

  WriteFile(dir.file("FROM_STDIN.AIR"), original);
  CommandRun run = RunHereWithInput({"apply", dir.file("FROM_STDIN.AIR")}, json);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(dir.file("FROM_STDIN.AIR")), expected);

  WriteFile(dir.file("FROM_DASH.AIR"), original);
  run = RunHereWithInput({"apply", dir.file("FROM_DASH.AIR"), "-"}, json);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.file("FROM_DASH.AIR")), expected);

  WriteFile(dir.file("values.json"), json);
  WriteFile(dir.file("FROM_FILE.AIR"), original);
  // Standard input holds an empty object here, so the expected values can only have come from the
  // named file.
  run = RunHereWithInput({"apply", dir.file("FROM_FILE.AIR"), dir.file("values.json")}, "{}");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.file("FROM_FILE.AIR")), expected);
}

// What get --json prints of some fields carries those fields, and only those, to another plane.
TEST(Apply, TakesWhatGetJsonPrints) {
  TempDir dir;
  // The two planes have different layouts, with the fields 12 bytes further on in TO.AIR. A copy
  // that went by the source's file positions would land in the wrong place.
  const std::string from = WithLayoutCode(RandomBytes(3000, 35), 3);
  const std::string to = WithLayoutCode(RandomBytes(3000, 36), 5);
  WriteFile(dir.file("FROM.AIR"), from);
  WriteFile(dir.file("TO.AIR"), to);
  const CommandRun got =
      RunHere({"get", dir.file("FROM.AIR"), "engine-count", "plane-name", "--json"});
  ASSERT_EQ(got.status, 0) << got.err;
  const CommandRun run = RunHereWithInput({"apply", dir.file("TO.AIR")}, got.out);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected = to;
  expected.replace(kEngineCount.at(12), 2, from.substr(kEngineCount.at(0), 2));
  const std::string name = from.substr(kPlaneName.at(0), 30);
  // Trailing NULs are fill and not part of the name, while a NUL inside random bytes is kept,
  // which a C string would cut at. If all 30 bytes were NUL, find_last_not_of would give npos, and
  // npos + 1 wraps to 0, leaving an empty name.
  expected.replace(kPlaneName.at(12), 30,
                   Filled(name.substr(0, name.find_last_not_of('\0') + 1), 30));
  EXPECT_EQ(ReadFile(dir.file("TO.AIR")), expected);
}

TEST(Apply, AJsonFileThatCannotBeReadIsTrouble) {
  TempDir dir;
  WriteFile(dir.file("P.AIR"), WithLayoutCode(RandomBytes(3000, 33), 3));
  const struct {
    std::string json;
    std::string reason;
  } kCases[] = {
      {dir.file("none.json"), "No such file or directory"},
      {dir.path(), "Is a directory"},
  };
  for (const auto& c : kCases) {
    const CommandRun run = RunHere({"apply", dir.file("P.AIR"), c.json});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "veldanor: " + c.json + ": " + c.reason + "\n");
  }
  // Here the JSON is good and the plane file is the one missing, so the message has to name the
  // plane.
  const CommandRun run = RunHereWithInput({"apply", dir.file("NONE.AIR")}, "{\"gear-type\": 0}");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veldanor: " + dir.file("NONE.AIR") + ": No such file or directory\n");
}

// --dry-run names each field whose bytes would change with the value it has and the one it
// would get, and writes nothing; the later of two writes to the same bytes decides.
TEST(Apply, DryRunListsTheChangesAndWritesNothing) {
  TempDir dir;
  const std::string path = dir.file("P.AIR");
  // With zeros everywhere else, each old value in the expected listing comes from one of the lines
  // below.
  std::string original = WithLayoutCode(std::string(3000, '\0'), 3);
  PutWord(original, kEngineCount.at(0), 1);
  PutWord(original, kGearType.at(0), 256);
  // Six bytes replace six, so the later offsets stay valid.
  original.replace(kPlaneName.at(0), 6, "Cessna");
  PutWord(original, kThrustFs50aLearjet.at(0), 100);  // inside the FS5.0a Sailplane description
  WriteFile(path, original);

  // Two assignments give what the file already holds and must not be listed: gear-type is 256
  // already, and 4096 for the colour count is stored as 4096 - 4096 = 0. The thrust is set to 500,
  // but the empty description written after it clears the same bytes, so the listing shows 100 ->
  // 0.
  const CommandRun run = RunHereWithInput(
      {"apply", "--dry-run", path},
      "{\"engine-count\": 2, \"gear-type\": 256, \"plane-name\": \"Cessna 2\",\n"
      " \"colour-engines:fs5.0-dc-9\": 4096, \"engine-thrust:fs5.0a-learjet\": 500,\n"
      " \"description:fs5.0a-sailplane\": \"\"}");
  ASSERT_EQ(run.status, 0) << run.err;
  // The old description shows the overlap: 15 NULs, then 'd', which is byte 100, the low byte of
  // the thrust word stored low byte first. The NULs after it are dropped as fill.
  EXPECT_EQ(run.out,
            "engine-count 1 -> 2\n"
            "plane-name \"Cessna\" -> \"Cessna 2\"\n"
            "engine-thrust:fs5.0a-learjet 100 -> 0\n"
            "description:fs5.0a-sailplane \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
            "\\x00\\x00\\x00\\x00\\x00d\" -> \"\"\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(path), original);
}

// A failed write is put back: the file is as it was, and the status is 1.
TEST(Apply, AWriteThatFailsIsPutBack) {
  TempDir dir;
  const std::string path = dir.file("P.AIR");
  const std::string original = WithLayoutCode(RandomBytes(3000, 34), 5);
  WriteFile(path, original);
  CommandRun run;
  {
    // The third write belongs to yaw-rate, so engine-count and dry-weight have new values by then
    // and both must be restored. The inner block ends the fault before the file is checked.
    const FailingWrite third(3);
    run = RunHereWithInput({"apply", path},
                           "{\"engine-count\": 2, \"dry-weight\": 3, \"yaw-rate\": 4}");
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veldanor: " + path +
                         ": writing yaw-rate: Input/output error; the file was put back as it "
                         "was\n");
  EXPECT_EQ(ReadFile(path), original);
}

}  // namespace
}  // namespace veldanor::testing
