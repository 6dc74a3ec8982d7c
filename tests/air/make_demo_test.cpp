/*
 * Runs the demo generator as a separate process on a temporary directory and reads its files back
 * through AirFile and the catalogue. The checks cover plausible values at each of the three
 * layouts, identical output from separate runs, and files already present being left alone. Each
 * test depends on the built tool and is skipped without it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "air/air_file.hpp"
#include "air/catalogue.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::air {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The generator is another target; a build of this suite alone may not have made it.
class MakeDemo : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test's body from running, so run() is not reached without the tool.
  void SetUp() override {
    struct stat info {};
    if (::stat(VELDANOR_DEMO_TOOL, &info) != 0) GTEST_SKIP() << "demo tool not built";
  }
  // Returns the tool's exit status, or -1 if it did not exit normally. The single quotes keep a
  // path with blanks in one piece, so dir must not contain a single quote itself. Error output is
  // discarded because one test provokes a failure.
  static int run(const std::string& dir) {
    const std::string command =
        std::string("'") + VELDANOR_DEMO_TOOL + "' '" + dir + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// NULs are allowed as padding but not in front, so a field of nothing but NULs fails, as does an
// empty one.
bool Readable(const std::string& text) {
  for (const char c : text) {
    // isprint is undefined for negative values, which a plain char above 7F can have.
    if (c != '\0' && !std::isprint(static_cast<unsigned char>(c))) return false;
  }
  return !text.empty() && text.front() != '\0';
}

TEST_F(MakeDemo, WritesOneFileForEachLayoutWithEveryFieldInside) {
  TempDir dir;
  ASSERT_EQ(run(dir.path()), 0);
  const struct {
    std::string name;
    std::int16_t layout_code;
    BasePlane plane;
  } kFiles[] = {{"DEMO3.AIR", 3, BasePlane::Fs50Cessna},
                {"DEMO4.AIR", 4, BasePlane::Fs50aLearjet},
                {"DEMO5.AIR", 5, BasePlane::Fs50aDc9}};
  for (const auto& c : kFiles) {
    SCOPED_TRACE(c.name);
    AirFile file;
    file.open(dir.file(c.name));
    EXPECT_EQ(file.layout_code(), c.layout_code);
    // The FS5.0a Cessna's description ends last.
    EXPECT_GE(file.size(),
              static_cast<std::int64_t>(testing::offsets::kDescriptionFs50aCessna.offset +
                                        testing::offsets::kDescriptionWidth));
    const std::int16_t engines = ReadValue(file, kEngineCount);
    EXPECT_TRUE(engines == 1 || engines == 2) << engines;
    EXPECT_GT(ReadValue(file, kDryWeight), 0);
    EXPECT_GT(ReadValue(file, kMainTankCapacity), 0);
    // Reads the word at the pair's own offset and compares it with the value reported for the
    // pair, so tank words that differ are caught.
    EXPECT_EQ(file.read_word(FieldOffset(file, kMainTankCapacity)),
              ReadValue(file, kMainTankCapacity));
    for (const PaintColour& paint : kPaintColours) {
      const std::int16_t colour = ReadValue(file, paint.field);
      EXPECT_TRUE(colour >= 1 && colour <= 12) << paint.field.name << " " << colour;
    }
    const std::string reference = ReadFieldText(file, kReferenceFile);
    // The field is padded with NULs; without one, find gives npos and the whole text is compared.
    EXPECT_EQ(reference.substr(0, reference.find('\0')), c.name);
    EXPECT_TRUE(Readable(ReadFieldText(file, kPlaneName)));
    EXPECT_TRUE(Readable(ReadFieldText(file, DescriptionField(c.plane))));
  }
}

// Two directories show that the output does not vary. Then one file is edited and another deleted
// before a second run, which must keep the edit and make only the deleted file anew.
TEST_F(MakeDemo, SameFilesEachTimeAndEditsSurvive) {
  TempDir first;
  TempDir second;
  ASSERT_EQ(run(first.path()), 0);
  ASSERT_EQ(run(second.path()), 0);
  const std::string made = ReadFile(first.file("DEMO4.AIR"));
  EXPECT_EQ(ReadFile(second.file("DEMO4.AIR")), made);

  std::string edited = made;
  // Changes one byte of the engine count, at its place in layout 4, to something the generator
  // would not write.
  edited[testing::offsets::kEngineCount.at(testing::offsets::kLayout4.shift)] = 'Z';
  WriteFile(first.file("DEMO4.AIR"), edited);
  ASSERT_EQ(::unlink(first.file("DEMO5.AIR").c_str()), 0);
  ASSERT_EQ(run(first.path()), 0);
  EXPECT_EQ(ReadFile(first.file("DEMO4.AIR")), edited);
  EXPECT_EQ(ReadFile(first.file("DEMO5.AIR")), ReadFile(second.file("DEMO5.AIR")));
}

// The tool must report failure with status 1; a crash would give -1 here.
TEST_F(MakeDemo, MissingDirectoryFails) {
  TempDir dir;
  EXPECT_EQ(run(dir.file("missing")), 1);
}

}  // namespace
}  // namespace veldanor::air
