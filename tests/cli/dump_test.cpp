// dump shows every byte of a file: offset, hexadecimal, code page 437, and the names of the
// fields that begin on the line at the file's layout; colours only where asked for.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli_support.hpp"
#include "cli/commands.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// 75 bytes at LayoutCode 4: the name "Jet" at 72 + 6 runs past the file's end at 75, and a few
// bytes of each kind on the second line.
std::string ShortFile() {
  std::string bytes = WithLayoutCode(std::string(75, '\0'), 4);
  bytes.replace(16, 6, "\xe3\x7f\x01 A\xff");
  bytes.replace(72, 3, "Jet");
  return bytes;
}

TEST(Dump, EveryByteSixteenALineWithTheFieldsThatBeginThere) {
  TempDir dir;
  const std::string file = dir.file("S.AIR");
  WriteFile(file, ShortFile());
  const std::string zeros = "00 00 00 00 00 00 00 00";
  const CommandRun run = RunBinary({"dump", file});
  EXPECT_EQ(run.status, 0) << run.err;
  // Too short for any description: the fields of every plane count, and only the name
  // begins in these bytes, at 78 with layout 4.
  EXPECT_EQ(run.out,
            "00000000  00 00 00 00 04 00 00 00  " + zeros + "  |................|\n" +
                "00000010  e3 7f 01 20 41 ff 00 00  " + zeros + "  |π.. A\u00a0..........|\n" +  //
                "00000020  " + zeros + "  " + zeros + "  |................|\n" + "00000030  " +
                zeros + "  " + zeros + "  |................|\n" + "00000040  " + zeros +
                "  4a 65 74" + std::string(15, ' ') + "  |........Jet|  plane-name\n");
  EXPECT_EQ(run.err, "");
}

TEST(Dump, ColoursEachFieldsBytesAndNameAlike) {
  TempDir dir;
  const std::string file = dir.file("S.AIR");
  std::string bytes = WithLayoutCode(std::string(2600, '\0'), 3);
  bytes.replace(1971, 11, "Learjet 35A");  // the fields of the FS5.0a Learjet, and the shared
  bytes.replace(72, 3, "Jet");
  WriteFile(file, bytes);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::DumpFile(file, true, {out, err}), cli::kSuccess) << err.str();
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.find('\x1b'), std::string::npos) << "no field begins before 72: " << line;
  while (std::getline(lines, line) && !line.starts_with("00000040")) {
  }
  // The name at 72 in the 0x40 line, its bytes and its name in one colour.
  const std::size_t name = line.find("plane-name");
  ASSERT_NE(name, std::string::npos) << line;
  const std::string colour = line.substr(name - 5, 5);
  EXPECT_TRUE(colour.starts_with("\x1b[3")) << line;
  EXPECT_NE(line.find(colour + "4a\x1b[0m " + colour + "65\x1b[0m"), std::string::npos) << line;
  EXPECT_NE(line.find(colour + "J\x1b[0m" + colour + "e\x1b[0m"), std::string::npos) << line;
  EXPECT_NE(line.find("plane-name\x1b[0m"), std::string::npos) << line;
  // Only the FS5.0a Learjet's own plane fields are named.
  EXPECT_NE(out.str().find("colour-nose-cone:fs5.0a-learjet"), std::string::npos);
  EXPECT_EQ(out.str().find("colour-nose-cone:fs5.0-learjet"), std::string::npos);
  EXPECT_EQ(out.str().find(":fs5.0-dc-9"), std::string::npos);
}

TEST(Dump, TakesOneFileThatCanBeRead) {
  TempDir dir;
  const CommandRun missing = RunBinary({"dump", dir.file("GONE.AIR")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "veldanor: " + dir.file("GONE.AIR") + ": No such file or directory\n");
  const CommandRun two = RunBinary({"dump", dir.file("A.AIR"), dir.file("B.AIR")});
  EXPECT_EQ(two.status, 2);
  EXPECT_EQ(two.err.substr(0, two.err.find('\n') + 1), "veldanor: dump: takes one FILE\n");
  const CommandRun empty_file = [&dir] {
    WriteFile(dir.file("E.AIR"), "");
    return RunBinary({"dump", dir.file("E.AIR")});
  }();
  EXPECT_EQ(empty_file.status, 0) << empty_file.err;
  EXPECT_EQ(empty_file.out, "");
}

}  // namespace
}  // namespace veldanor::testing
