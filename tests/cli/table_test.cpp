// table lists many planes at once: one row per file, each field as get prints it, a directory
// standing for its aircraft files in the start screen's order.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_support.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// Zeros at LayoutCode 3 but for the engine count (234) and the plane's name (72).
std::string Plane(std::int16_t engines, std::string_view name) {
  // 2600 bytes lie beyond the end of the last field, so get and table can read any field from such
  // a plane.
  std::string bytes = WithLayoutCode(std::string(2600, '\0'), 3);
  PutWord(bytes, 234, engines);
  // Replacing as many bytes as the name has keeps the file's length and leaves the zeros after it
  // as fill. A name must stay within the field's 30 bytes, or it would run into what follows.
  bytes.replace(72, name.size(), name);
  return bytes;
}

// The expected order A, b, C ignores case, where plain byte order would put b last. The suffix
// counts in either case, while the hidden file, the text file and the directory D.AIR must all be
// passed over. Their engine count of 9 would make a wrongly listed file easy to spot.
TEST(Table, ADirectoryGivesItsAircraftFilesAsTheFileListOrdersThem) {
  TempDir dir;
  WriteFile(dir.file("b.AIR"), Plane(2, "Twin"));
  WriteFile(dir.file("A.air"), Plane(1, "Single"));
  WriteFile(dir.file("C.AIR"), Plane(4, "Four Engines"));
  WriteFile(dir.file(".HIDDEN.AIR"), Plane(9, "Hidden"));
  WriteFile(dir.file("NOTES.TXT"), Plane(9, "Notes"));
  ASSERT_EQ(::mkdir(dir.file("D.AIR").c_str(), 0755), 0);
  const std::string d = dir.path();

  const CommandRun run = RunHere({"table", "--fields", "engine-count,plane-name", d});
  EXPECT_EQ(run.status, 0) << run.err;
  // The file column as wide as "DIR/A.air", and two blanks.
  const std::string pad(d.size() + 4, ' ');
  // The heading engine-count has 12 characters, so with two blanks the next column starts 14
  // characters on and a one-digit count is followed by 13 blanks. The last column gets no padding:
  // Twin is followed directly by the line end.
  EXPECT_EQ(run.out, "file" + pad + "engine-count  plane-name\n" +  //
                         d + "/A.air  1             Single\n" +     //
                         d + "/b.AIR  2             Twin\n" +       //
                         d + "/C.AIR  4             Four Engines\n");
  EXPECT_EQ(run.err, "");

  // However many slashes end the operand, the listed paths must hold just one between directory
  // and name.
  const CommandRun slash = RunHere({"table", "--csv", "--fields", "engine-count", d + "//"});
  EXPECT_EQ(slash.out,
            "file,engine-count\r\n" + d + "/A.air,1\r\n" + d + "/b.AIR,2\r\n" + d + "/C.AIR,4\r\n");

  // A file named as an operand is listed whatever its name, in the operands' order.
  const CommandRun files = RunHere({"table", "--fields=engine-count", dir.file("NOTES.TXT"), d});
  EXPECT_EQ(files.status, 0) << files.err;
  // Takes the first two lines by finding the second line end. The path is now the directory plus
  // 10 characters; with two blanks, less the four of "file", that leaves the directory's length
  // plus 8 blanks.
  EXPECT_EQ(files.out.substr(0, files.out.find('\n', files.out.find('\n') + 1)),
            "file" + std::string(d.size() + 8, ' ') + "engine-count\n" + d + "/NOTES.TXT  9");
}

// Every value of a row is the one get prints, at each layout, for the default fields and for
// fields of a stock plane.
TEST(Table, ValuesAreWhatGetPrints) {
  TempDir dir;
  for (const Layout& layout : kLayouts) {
    const std::string file = dir.file("L" + std::to_string(layout.code) + ".AIR");
    // The layout code doubles as the seed, so the three files differ in their values as well as in
    // their layout.
    WriteFile(file, WithLayoutCode(RandomBytes(2600, static_cast<std::uint32_t>(layout.code)),
                                   layout.code));
  }
  const std::vector<std::string> extra = {"engine-thrust:fs5.0a-learjet",
                                          "colour-nose-cone:fs5.0-learjet",
                                          "description:fs5.0a-cessna"};
  for (const bool defaults : {true, false}) {
    std::vector<std::string> words = {"table", "--json"};
    if (!defaults) {
      words.push_back("--fields");
      words.push_back(extra[0] + "," + extra[1] + "," + extra[2]);
    }
    words.push_back(dir.path());
    const CommandRun run = RunHere(words);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json rows = nlohmann::json::parse(run.out);
    // One row for each layout's file. Without this check an empty list would pass the loops below
    // unnoticed.
    ASSERT_EQ(rows.size(), 3u);
    for (const nlohmann::json& row : rows) {
      const std::string file = row.at("file");
      std::size_t fields = 0;
      for (const auto& [name, value] : row.items()) {
        if (name == "file") continue;
        ++fields;
        const CommandRun get = RunHere({"get", file, name});
        ASSERT_EQ(get.status, 0) << get.err;
        // JSON keeps numbers and texts apart while get prints both as plain text, so a number is
        // turned into decimal digits before the comparison.
        const std::string shown =
            value.is_string() ? value.get<std::string>() : std::to_string(value.get<int>());
        EXPECT_EQ(shown + "\n", get.out) << file << " " << name;
      }
      // Counting guards against a row that lacks fields: the loop compares just the names that are
      // present.
      EXPECT_EQ(fields, defaults ? 17u : 3u);
    }
  }
}

TEST(Table, CsvIsRfc4180WithAHeaderRow) {
  TempDir dir;
  const std::string file = dir.file("Q.AIR");
  WriteFile(file, Plane(2, "Jet, \"Mk2\""));
  const CommandRun run = RunHere({"table", "--csv", "--fields", "plane-name,engine-count", file});
  EXPECT_EQ(run.status, 0) << run.err;
  // The comma and the quotes force the name into quotes, with each inner quote doubled. The
  // columns follow the order given to --fields, not the order of the fields in the file.
  EXPECT_EQ(run.out, "file,plane-name,engine-count\r\n" + file + ",\"Jet, \"\"Mk2\"\"\",2\r\n");
}

TEST(Table, AFileThatCannotBeReadIsNamedAndTheOthersListed) {
  TempDir dir;
  WriteFile(dir.file("A.AIR"), Plane(1, "One"));
  WriteFile(dir.file("B.AIR"), Plane(2, "Two"));
  const std::string missing = dir.file("GONE.AIR");
  const CommandRun run = RunHere({"table", "--fields", "engine-count", "--json", dir.file("A.AIR"),
                                  missing, dir.file("B.AIR")});
  // An unreadable file gives status 1, with the other rows still printed; wrong use gives 2 and no
  // rows, as the next test checks.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veldanor: " + missing + ": No such file or directory\n");
  const nlohmann::json rows = nlohmann::json::parse(run.out);
  ASSERT_EQ(rows.size(), 2u);
  // Objects compare by key and value, so the order of keys in the output is not tested, but the
  // count must be a number and not a string.
  EXPECT_EQ(rows[0], (nlohmann::json{{"file", dir.file("A.AIR")}, {"engine-count", 1}}));
  EXPECT_EQ(rows[1], (nlohmann::json{{"file", dir.file("B.AIR")}, {"engine-count", 2}}));
}

TEST(Table, WrongUseListsNothing) {
  TempDir dir;
  WriteFile(dir.file("A.AIR"), Plane(1, "One"));
  const struct {
    std::vector<std::string> words;
    std::string error;
  } kCases[] = {
      {{"table", "--fields", "engine-count,no-such", dir.path()},
       "veldanor: no-such: no such field ('veldanor fields' lists them)\n"},
      {{"table", "--fields", "engine-count,", dir.path()},
       "veldanor: : no such field ('veldanor fields' lists them)\n"},
      {{"table", "--json", "--csv", dir.path()}, "veldanor: table: --json or --csv, not both\n"},
      {{"table", dir.path(), "--fields"}, "veldanor: table: option '--fields' takes an argument\n"},
      {{"table", "--fields=", dir.path()}, "veldanor: table: --fields takes NAME,...\n"},
      {{"table"}, "veldanor: table: takes at least one PATH\n"},
  };
  for (const auto& c : kCases) {
    const CommandRun run = RunHere(c.words);
    // The last word labels a failure, since the loop sets no trace of its own.
    EXPECT_EQ(run.status, 2) << c.words.back();
    EXPECT_EQ(run.out, "") << c.words.back();
    // Compares the first line alone, leaving room for more text after it. If there were no line
    // end, npos + 1 wraps to 0 and the empty result would fail the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.error);
  }
}

TEST(Table, AnEmptyDirectoryIsAnEmptyList) {
  TempDir dir;
  const CommandRun json = RunHere({"table", "--json", dir.path()});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "[]\n");
  const CommandRun csv = RunHere({"table", "--csv", "--fields", "gear-type", dir.path()});
  // With no files the header row still appears, so a reader of the CSV finds its columns.
  EXPECT_EQ(csv.out, "file,gear-type\r\n");
}

}  // namespace
}  // namespace veldanor::testing
