// check lists what is wrong with each file, one line a problem, and the plane each looks made
// from; it answers 0 when nothing is wrong, 1 when anything is, 2 for trouble.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_support.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// Made from the FS5.0a Learjet (its description at 1971), with its own name as reference and
// the legend's 1 in its five colours (172 to 180).
std::string Learjet(std::string_view reference) {
  std::string bytes = WithLayoutCode(std::string(2600, '\0'), 4);
  bytes.replace(72 + 6, 3, "Jet");
  bytes.replace(136 + 6, reference.size(), reference);
  bytes.replace(1971, 11, "Learjet 35A");
  for (std::size_t offset = 172; offset <= 180; offset += 2) PutWord(bytes, offset, -4095);
  return bytes;
}

TEST(Check, ListsEachProblemThenTheBasePlane) {
  TempDir dir;
  const std::string sound = dir.file("SOUND.AIR");
  WriteFile(sound, Learjet("sound.air"));
  std::string bytes = Learjet("OTHER.AIR");
  PutWord(bytes, 322 + 6, 3);  // the gear type
  PutWord(bytes, 222 + 6, 5);  // the main tank's first word; its second holds 0
  const std::string wrong = dir.file("WRONG.AIR");
  WriteFile(wrong, bytes);
  // Text at both the FS5.0 Learjet's and DC-9's offset and at the FS5.0a Camel's.
  std::string two = WithLayoutCode(std::string(2600, '\0'), 3);
  two.replace(136, 7, "TWO.AIR");
  two.replace(1861, 9, "Two jets.");
  two.replace(2269, 6, "Camel.");
  WriteFile(dir.file("TWO.AIR"), two);
  WriteFile(dir.file("ZERO.AIR"), WithLayoutCode(std::string(2600, '\0'), 9));

  const CommandRun clean = RunHere({"check", sound});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, sound + ": base plane: fs5.0a-learjet (its description reads as text)\n");

  const CommandRun all = RunHere({"check", dir.path()});
  EXPECT_EQ(all.status, 1) << all.err;
  EXPECT_EQ(all.out,
            sound + ": base plane: fs5.0a-learjet (its description reads as text)\n" +  //
                dir.file("TWO.AIR") +
                ": base plane: fs5.0-learjet, fs5.0-dc-9, fs5.0a-camel (their descriptions "
                "read as text)\n" +
                wrong +
                ": main-tank-capacity: its two words differ: 5 and 0 (the screens "
                "show the second)\n" +
                wrong + ": gear-type: 3 is neither 0 (fixed gear) nor 256 (retractable)\n" + wrong +
                ": reference-file: \"OTHER.AIR\" is not the file's own name, WRONG.AIR\n" + wrong +
                ": base plane: fs5.0a-learjet (its description reads as text)\n" +
                dir.file("ZERO.AIR") +
                ": layout-code: 9 is not 3, 4 or 5 (its fields are read at shift 0)\n" +
                dir.file("ZERO.AIR") +
                ": reference-file: \"\" is not the file's own name, "
                "ZERO.AIR\n" +
                dir.file("ZERO.AIR") + ": base plane: unknown\n");
  EXPECT_EQ(all.err, "");

  const CommandRun json = RunHere({"check", "--json", wrong, sound});
  EXPECT_EQ(json.status, 1) << json.err;
  const nlohmann::json files = nlohmann::json::parse(json.out);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].at("file"), wrong);
  EXPECT_EQ(files[0].at("layout_code"), 4);
  EXPECT_EQ(files[0].at("base_planes"), nlohmann::json::array({"fs5.0a-learjet"}));
  ASSERT_EQ(files[0].at("problems").size(), 3u);
  EXPECT_EQ(files[0].at("problems")[1],
            (nlohmann::json{{"name", "gear-type"},
                            {"what", "3 is neither 0 (fixed gear) nor 256 (retractable)"}}));
  EXPECT_EQ(files[1].at("problems"), nlohmann::json::array());
}

// Quoted bytes of the file reach the terminal escaped.
TEST(Check, AReferenceWithRawBytesIsPrintedEscaped) {
  TempDir dir;
  const std::string file = dir.file("A.AIR");
  WriteFile(file, Learjet("\x1b]0;x\x07"));
  const CommandRun run = RunHere({"check", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(file + ": reference-file: a control byte 0x1b at byte 0"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(file + ": reference-file: \"\\x1B]0;x\\x07\" is not the file's own name"),
            std::string::npos)
      << run.out;
}

TEST(Check, AFileThatCannotBeReadIsTroubleAndTheOthersAreChecked) {
  TempDir dir;
  const std::string sound = dir.file("SOUND.AIR");
  WriteFile(sound, Learjet("SOUND.AIR"));
  const CommandRun run = RunHere({"check", dir.file("GONE.AIR"), sound, dir.path() + "/none"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, sound + ": base plane: fs5.0a-learjet (its description reads as text)\n");
  EXPECT_EQ(run.err, "veldanor: " + dir.file("GONE.AIR") + ": No such file or directory\n" +
                         "veldanor: " + dir.path() + "/none: No such file or directory\n");
}

}  // namespace
}  // namespace veldanor::testing
