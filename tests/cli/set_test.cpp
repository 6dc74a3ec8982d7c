// set checks every assignment before it touches the file, and says which one it refuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// Runs the set command on files in a temporary directory and checks the exact exit status,
// messages and bytes that result. A refused assignment must leave the file's bytes alone, and two
// tests also watch its modification time to catch a rewrite of equal bytes. Accepted assignments
// are checked by patching a copy of the original bytes at the field's offset and comparing whole
// files, so a stray write elsewhere shows up too. Refusals come from one parameterised table run
// in-process; single values go through the real binary.
struct Refusal {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold just
  // letters, digits and underscores, as GoogleTest requires.
  const char* what;
  // Each string is passed as its own argument after the file's path, in this order.
  std::vector<std::string> assignments;
  std::string message;  // the line on standard error
};
void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.what; }

const std::vector<Refusal>& Refusals() {
  // Some cases sit right at a limit. 32767.5 is a tie that would round to the even 32768, one past
  // the top, so it is refused although its whole part fits. The eight characters of SIM1.AIR and
  // five \x00 escapes make 13 bytes against the 12 of reference-file, which shows that length is
  // counted after decoding. The last case expects three lines, in the order of the arguments, so
  // checking must go on after the first bad assignment.
  static const std::vector<Refusal> kRefusals = {
      {"overflow",
       {"engine-count=40000"},
       "veldanor: engine-count=40000: 40000 is more than 32767: not written\n"},
      {"half_past_the_top",
       {"dry-weight=32767.5"},
       "veldanor: dry-weight=32767.5: 32767.5 is more than 32767: not written\n"},
      {"hex_beyond_32_bits",
       {"wing-area=&H100000000"},
       "veldanor: wing-area=&H100000000: &H100000000 is more than 32767: not written\n"},
      {"suffix_of_a_box",
       {"roll-rate=1.5%"},
       "veldanor: roll-rate=1.5%: not a number: '%' after 1.5\n"},
      {"letters", {"engine-count=abc"}, "veldanor: engine-count=abc: not a number\n"},
      {"empty", {"engine-count="}, "veldanor: engine-count=: no number given\n"},
      {"colour_out_of_range",
       {"colour-engines:fs5.0-dc-9=-40000"},
       "veldanor: colour-engines:fs5.0-dc-9=-40000: -40000 is less than -32768: not written\n"},
      {"name_too_long",
       {"plane-name=" + std::string(31, 'N')},
       "veldanor: plane-name=" + std::string(31, 'N') + ": 31 bytes, the field holds 30\n"},
      {"escapes_count_as_bytes",
       {"reference-file=SIM1.AIR\\x00\\x00\\x00\\x00\\x00"},
       "veldanor: reference-file=SIM1.AIR\\x00\\x00\\x00\\x00\\x00: 13 bytes, the field holds "
       "12\n"},
      {"description_too_long",
       {"description:fs5.0-camel=" + std::string(257, 'd')},
       "veldanor: description:fs5.0-camel=" + std::string(257, 'd') +
           ": 257 bytes, the field holds 256\n"},
      {"no_code_page_437_byte",
       {"plane-name=\u20ac"},
       "veldanor: plane-name=\u20ac: '\u20ac' (U+20AC) has no code page 437 byte (write a raw "
       "byte as \\xNN)\n"},
      {"no_utf8",
       {"plane-name=\xff"},
       "veldanor: plane-name=\\xFF: not UTF-8 text (write a raw byte as \\xNN)\n"},
      {"misspelt_name",
       {"engine-cout=2"},
       "veldanor: engine-cout: no such field ('veldanor fields' lists them)\n"},
      {"plane_without_that_colour",
       {"colour-fuselage-top:fs5.0a-cessna=3"},
       "veldanor: colour-fuselage-top:fs5.0a-cessna: no such field ('veldanor fields' lists "
       "them)\n"},
      {"plane_missing",
       {"engine-thrust=100"},
       "veldanor: engine-thrust: no such field ('veldanor fields' lists them)\n"},
      {"no_value", {"engine-count"}, "veldanor: engine-count: not NAME=VALUE\n"},
      {"good_ones_before_and_after_a_bad_one",
       {"engine-count=3", "gear-type=99999", "plane-name=Fine"},
       "veldanor: gear-type=99999: 99999 is more than 32767: not written\n"},
      {"every_bad_one_is_named",
       {"yaw-rate=x", "pitch-rate=1e9", "nothing=1"},
       "veldanor: yaw-rate=x: not a number\n"
       "veldanor: pitch-rate=1e9: 1e9 is more than 32767: not written\n"
       "veldanor: nothing: no such field ('veldanor fields' lists them)\n"},
  };
  return kRefusals;
}

class SetRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SetRefusal, LeavesTheFileUntouchedAndSaysWhichAndWhy) {
  const Refusal& refusal = GetParam();
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  // 3000 bytes reach past the last field, which ends at 2281 + 256 = 2537, so a refusal here can't
  // be blamed on a short file. The fixed seed keeps the bytes the same from run to run.
  const std::string original = WithLayoutCode(RandomBytes(3000, 5), 4);
  WriteFile(path, original);
  // The word struct is needed: the function stat hides the type of the same name.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  std::vector<std::string> words = {"set", path};
  words.insert(words.end(), refusal.assignments.begin(), refusal.assignments.end());
  const CommandRun run = RunHere(words);

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, refusal.message);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(path), original);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // Not even opened for writing: a write of the same bytes would still move the time.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  // The file was written moments earlier, so a second write could fall within the same second and
  // show up in the nanoseconds alone.
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(Assignments, SetRefusal, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                           return std::string(param.param.what);
                         });

// The real binary, one value for a word at a time: a number whole is written as its box
// would write it; anything else is refused, the file neither changed nor written to.
TEST(Set, TakesOnlyWholeNumbersAndTouchesNothingOtherwise) {
  const struct {
    std::string value;
    // An optional rather than a marker number, because any 16-bit value could be a legitimate
    // result.
    std::optional<std::int16_t> written;  // none: refused
    // The part of the message after "engine-count=VALUE: "; it stays empty for accepted values.
    std::string complaint;
  } kCases[] = {
      {"3", 3, ""},
      {" 3 ", 3, ""},
      {"-7", -7, ""},
      {"+2.5", 2, ""},
      {"1.5e1", 15, ""},
      {"&H7FFF", 32767, ""},
      {"&o10", 8, ""},
      {"", std::nullopt, "no number given"},
      {"abc", std::nullopt, "not a number"},
      {"3x", std::nullopt, "not a number: 'x' after 3"},
      {"3,5", std::nullopt, "not a number: ',' after 3 (the decimal point is '.')"},
      {"0x10", std::nullopt, "not a number: 'x' after 0 (hexadecimal is written &H10)"},
      {"--5", std::nullopt, "not a number"},
      {"1e", std::nullopt, "not a number: no digits after 1e"},
      {"32768", std::nullopt, "32768 is more than 32767: not written"},
  };
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  for (const auto& c : kCases) {
    SCOPED_TRACE("engine-count=" + c.value);
    const std::string original = WithLayoutCode(RandomBytes(1000, 9), 3);
    WriteFile(path, original);
    // A time in the past, so that any write at all would move it.
    const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    // This has to follow WriteFile, which would otherwise set the time to now again.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);

    // The bare file name resolves because the binary is run in the temporary directory.
    const CommandRun run = RunBinary({"set", "PLANE.AIR", "engine-count=" + c.value}, dir.path());
    EXPECT_EQ(run.out, "");
    std::string expected = original;
    if (c.written) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      // The offset is taken without a layout shift, which fits the LayoutCode 3 given to the file
      // above. For "+2.5" the word put here is 2, since ties round to the even number.
      PutWord(expected, offsets::kEngineCount.offset, *c.written);
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, "veldanor: engine-count=" + c.value + ": " + c.complaint + "\n");
      struct stat after {};
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      // Of the two times handed to utimensat, index 1 is the modification time; index 0 is the
      // access time, which reading may move.
      EXPECT_EQ(after.st_mtim.tv_sec, past[1].tv_sec);
      EXPECT_EQ(after.st_mtim.tv_nsec, 0);
    }
    EXPECT_EQ(ReadFile(path), expected);
  }
}

TEST(Set, AFileThatIsNotThereIsNotMade) {
  TempDir dir;
  const CommandRun run = RunHere({"set", dir.file("NEW.AIR"), "engine-count=2"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veldanor: " + dir.file("NEW.AIR") + ": No such file or directory\n");
  struct stat info {};
  // The failed command must not have left an empty file behind, so stat has to fail here.
  EXPECT_NE(::stat(dir.file("NEW.AIR").c_str(), &info), 0);
}

TEST(Set, AFileThatMayOnlyBeReadIsRefusedWithTheReason) {
  TempDir dir;
  const std::string path = dir.file("RO.AIR");
  const std::string original = RandomBytes(500, 6);
  WriteFile(path, original);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  CommandRun run;
  {
    // Root may write to a file of mode 0444, so the command runs with those rights dropped. The
    // block ends the guard before the checks below, and run is declared outside it to outlive it.
    AsOrdinaryUser ordinary;
    if (!ordinary.active()) GTEST_SKIP() << "cannot drop root's rights here";
    run = RunHere({"set", path, "engine-count=2"});
  }
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veldanor: " + path + ": Permission denied\n");
  EXPECT_EQ(ReadFile(path), original);
}

// Assignments are written in their order, each as its box would write it.
TEST(Set, AssignmentsAreWrittenInTheirOrder) {
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  std::string expected = WithLayoutCode(RandomBytes(2500, 7), 3);
  WriteFile(path, expected);

  // Two fields are set twice to prove that the later assignment wins: engine-count goes from 2 to
  // &H10, which is 16, and plane-name from a long text to a shorter one.
  const CommandRun run =
      RunHere({"set", path, "engine-count=2", "plane-name=Long name first", "engine-count=&H10",
               "plane-name=Short", "main-tank-capacity= 0 ", "colour-engines:fs5.0-dc-9=0"});
  ASSERT_EQ(run.status, 0) << run.err;
  PutWord(expected, offsets::kEngineCount.offset, 16);
  // Five letters and 25 NULs fill the 30 bytes, so nothing of the longer name written first may
  // remain behind the short one.
  expected.replace(offsets::kPlaneName.offset, 30, std::string("Short") + std::string(25, '\0'));
  PutWord(expected, offsets::kMainTankCapacity.offset, 0);
  // This field is a pair of words, and one assignment must write both.
  PutWord(expected, offsets::kMainTankCapacity.second, 0);
  // Colour 0 is not stored as 0: the word expected in the file is -4096, which is F000 in
  // hexadecimal.
  PutWord(expected, offsets::kColourDc9Engines.offset, -4096);
  EXPECT_EQ(ReadFile(path), expected);
}

}  // namespace
}  // namespace veldanor::testing
