// new makes a variant of a plane: a copy made as the backup makes its copies, with its own
// reference file and, when given, its own name; any refusal leaves nothing behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

using offsets::kPlaneName;
using offsets::kReferenceFile;

// A umask of its own for the test, so that the new file's mode is known.
class Umask {
 public:
  // umask sets the new mask and returns the old one in the same call, so the old one is caught
  // here. The mask belongs to the whole process, and later tests would inherit it if it were not
  // put back.
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }
  // A copy would put the old mask back when it is destroyed, while the first object is still in
  // use.
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t previous_;
};

class NewPlane : public ::testing::TestWithParam<Layout> {};

TEST_P(NewPlane, IsTheOriginalWithItsOwnReferenceFileAndName) {
  const Layout layout = GetParam();
  TempDir dir;
  const std::string from = dir.file("STOCK.AIR");
  const std::string original = WithLayoutCode(RandomBytes(3000, 11), layout.code);
  // The original is read-only, so that a copy which took over its mode would show up against the
  // 0644 expected below.
  WriteFileWithMode(from, original, 0444);
  struct stat before {};
  ASSERT_EQ(::stat(from.c_str(), &before), 0);
  // Needs a name: an unnamed object would be destroyed at the end of the statement and the mask
  // with it. 022 takes the write bits of group and others from 0666, which leaves 0644.
  const Umask umask(022);

  const struct {
    const char* made;
    std::vector<std::string> options;
    // The made file's name in capitals, extension included, whatever letter case the file itself
    // keeps: b12345_8.aIR refers to B12345_8.AIR.
    std::string reference;
    // An empty string is not the same as none: --name= clears the field to zero bytes. The bytes
    // are code page 437, so the Ä given in UTF-8 as C3 84 is expected as 8E.
    std::optional<std::string> name;  // none: the original's stays
  } kCases[] = {
      {"MY-JET.air", {"--name", "Learjet 35A"}, "MY-JET.AIR", "Learjet 35A"},
      {"b12345_8.aIR", {}, "B12345_8.AIR", std::nullopt},
      {"x{1}~_.Air", {"--name=\xc3\x84rger \\x01"}, "X{1}~_.AIR", "\x8erger \x01"},
      {"EMPTY.AIR", {"--name="}, "EMPTY.AIR", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.made);
    std::vector<std::string> words = {"new", from, dir.file(c.made)};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const CommandRun run = RunHere(words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    // Starts again from the original for each case; only 12 bytes of reference and, if a name was
    // given, 30 bytes of plane name may differ.
    std::string expected = original;
    expected.replace(kReferenceFile.at(layout.shift), 12, Filled(c.reference, 12));
    if (c.name) expected.replace(kPlaneName.at(layout.shift), 30, Filled(*c.name, 30));
    EXPECT_EQ(ReadFile(dir.file(c.made)), expected);
    EXPECT_EQ(Mode(dir.file(c.made)), 0644);  // a new file's, whatever the original's
    EXPECT_TRUE(IsRegularFile(dir.file(c.made)));
  }
  EXPECT_EQ(ReadFile(from), original);
  struct stat after {};
  ASSERT_EQ(::stat(from.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The exact list also shows that no temporary file stayed behind after four copies.
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"STOCK.AIR", "MY-JET.air", "b12345_8.aIR",
                                                        "x{1}~_.Air", "EMPTY.AIR"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, NewPlane, ::testing::ValuesIn(kLayouts));

// A sparse plane of 64 MiB is copied with its holes, in a moment and in no more room.
TEST(New, KeepsTheHolesOfASparseOriginal) {
  TempDir dir;
  const std::string from = dir.file("SPARSE.AIR");
  // 16 MiB, of which only the first 4096 bytes and six bytes at 8 MiB are written; the rest is
  // holes.
  const std::int64_t size = 16LL << 20;
  const std::string head = WithLayoutCode(RandomBytes(4096, 12), 4);
  WriteSparseFile(from, {{0, head}, {8LL << 20, "middle"}}, size);
  struct stat original {};
  ASSERT_EQ(::stat(from.c_str(), &original), 0);
  // st_blocks counts units of 512 bytes. An original that takes more than 8 MiB on the disk was
  // stored with its holes filled, and then the comparison of the blocks would prove nothing.
  if (original.st_blocks * 512 > size / 2) GTEST_SKIP() << "this file system keeps no holes";

  const CommandRun run = RunHere({"new", from, dir.file("COPY.AIR")});
  ASSERT_EQ(run.status, 0) << run.err;

  struct stat copy {};
  ASSERT_EQ(::stat(dir.file("COPY.AIR").c_str(), &copy), 0);
  EXPECT_LE(copy.st_blocks, original.st_blocks);
  std::string expected_head = head;
  // The 6 is the shift that goes with layout code 4 above, so the two must change together.
  // Without --name, the reference is the only thing that differs from the original.
  expected_head.replace(kReferenceFile.at(6), 12, Filled("COPY.AIR", 12));
  WriteSparseFile(dir.file("EXPECTED"), {{0, expected_head}, {8LL << 20, "middle"}}, size);
  EXPECT_TRUE(SameContents(dir.file("COPY.AIR"), dir.file("EXPECTED")));
}

struct Refusal {
  // Also the test's name in GoogleTest, so it may hold only letters, digits and underscores and
  // must not occur twice.
  const char* what;
  std::vector<std::string> words;  // after "new"; FROM and NEW relative to the directory
  std::string message;             // after "veldanor: "; "@" stands for the directory
};
// GoogleTest finds this function through the type's namespace, so it must stay beside Refusal;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.what; }

const std::string kNameRule =
    ": not a name the simulator takes: 1 to 8 letters, digits or !#$%&'()-@^_`{}~, then .AIR\n";

// Each entry relies on the files that the test below lays out, such as TAKEN.AIR or the directory
// sub, so a new case may need a new file there. Limits are tried one step beyond: nine letters
// where eight are allowed, and a plane name of 31 bytes for a field of 30. The table is built at
// the first call and kept.
const std::vector<Refusal>& Refusals() {
  static const std::vector<Refusal> kRefusals = {
      {"nine_characters", {"FROM.AIR", "NINECHARS.AIR"}, "@/NINECHARS.AIR" + kNameRule},
      {"nothing_before_the_dot", {"FROM.AIR", ".AIR"}, "@/.AIR" + kNameRule},
      {"another_extension", {"FROM.AIR", "PLANE.TXT"}, "@/PLANE.TXT" + kNameRule},
      {"no_extension", {"FROM.AIR", "PLANE"}, "@/PLANE" + kNameRule},
      {"a_blank", {"FROM.AIR", "MY JET.AIR"}, "@/MY JET.AIR" + kNameRule},
      {"a_letter_beyond_ascii", {"FROM.AIR", "J\xc3\x89T.AIR"}, "@/J\xc3\x89T.AIR" + kNameRule},
      {"a_second_dot", {"FROM.AIR", "A.B.AIR"}, "@/A.B.AIR" + kNameRule},
      {"a_longer_extension", {"FROM.AIR", "A.AIRS"}, "@/A.AIRS" + kNameRule},
      {"a_directory_only", {"FROM.AIR", "sub/"}, "@/sub/" + kNameRule},
      {"a_control_byte", {"FROM.AIR", "A\x1b.AIR"}, "@/A\\x1B.AIR" + kNameRule},
      {"directory_missing",
       {"FROM.AIR", "gone/X.AIR"},
       "@/gone/X.AIR: its directory: No such file or directory\n"},
      {"directory_is_a_file",
       {"FROM.AIR", "FROM.AIR/X.AIR"},
       "@/FROM.AIR/X.AIR: its directory: Not a directory\n"},
      {"name_taken", {"FROM.AIR", "TAKEN.AIR"}, "@/TAKEN.AIR: File exists\n"},
      {"name_taken_by_a_dangling_link", {"FROM.AIR", "LINK.AIR"}, "@/LINK.AIR: File exists\n"},
      {"name_taken_by_a_directory", {"FROM.AIR", "sub/DIR.AIR"}, "@/sub/DIR.AIR: File exists\n"},
      {"name_taken_in_another_letter_case",
       {"FROM.AIR", "taken.Air"},
       "@/taken.Air: the same name as TAKEN.AIR but for the letter case\n"},
      {"the_original_itself", {"FROM.AIR", "FROM.AIR"}, "@/FROM.AIR: File exists\n"},
      {"plane_name_too_long",
       {"FROM.AIR", "NEW.AIR", "--name", std::string(31, 'N')},
       "plane-name=" + std::string(31, 'N') + ": 31 bytes, the field holds 30\n"},
      {"plane_name_without_code_page_437",
       {"FROM.AIR", "NEW.AIR", "--name", "\u20ac"},
       "plane-name=\u20ac: '\u20ac' (U+20AC) has no code page 437 byte (write a raw byte as "
       "\\xNN)\n"},
      {"original_missing", {"NONE.AIR", "NEW.AIR"}, "@/NONE.AIR: No such file or directory\n"},
      {"original_a_directory", {"sub", "NEW.AIR"}, "@/sub: Is a directory\n"},
      {"original_too_short_for_the_reference",
       {"SHORT.AIR", "NEW.AIR", "--name", "X"},
       "@/SHORT.AIR: the file ends at byte 147, before reference-file\n"},
  };
  return kRefusals;
}

class NewRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(NewRefusal, SaysWhyAndMakesNothing) {
  const Refusal& refusal = GetParam();
  TempDir dir;
  const std::string original = WithLayoutCode(RandomBytes(3000, 13), 3);
  WriteFile(dir.file("FROM.AIR"), original);
  WriteFile(dir.file("TAKEN.AIR"), "taken");
  WriteFile(dir.file("SHORT.AIR"), WithLayoutCode(std::string(147, 'x'), 3));
  // The target does not exist, so a check that follows the link would take the name for free; the
  // link itself already occupies it.
  ASSERT_EQ(::symlink("nowhere", dir.file("LINK.AIR").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("sub/DIR.AIR").c_str(), 0755), 0);
  // Taken after the last file is laid out and before the command runs, to be compared with what is
  // there afterwards.
  const std::set<std::string> entries = Entries(dir.path());

  std::vector<std::string> words = {"new"};
  for (std::size_t i = 0; i < refusal.words.size(); ++i) {
    // Only FROM and NEW are paths; what follows them, such as --name and its value, goes through
    // unchanged.
    words.push_back(i < 2 ? dir.file(refusal.words[i]) : refusal.words[i]);
  }
  const CommandRun run = RunHere(words);

  std::string message = refusal.message;
  // Only an @ at the very start stands for the directory. The one inside kNameRule is a character
  // that names may contain and has to stay.
  if (message.starts_with('@')) message.replace(0, 1, dir.path());
  // Refusals end with status 2, whereas the copy that fails while being written, further down,
  // ends with 1.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "veldanor: " + message);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Entries(dir.path()), entries);
  // The directory sub is listed by itself, since one of the cases aims at a name inside it.
  EXPECT_EQ(Entries(dir.file("sub")), (std::set<std::string>{"DIR.AIR"}));
  EXPECT_EQ(ReadFile(dir.file("FROM.AIR")), original);
  EXPECT_EQ(ReadFile(dir.file("TAKEN.AIR")), "taken");
}

INSTANTIATE_TEST_SUITE_P(Names, NewRefusal, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                           return std::string(param.param.what);
                         });

// A copy that the disk cannot hold fails with the system's reason and leaves no file behind,
// not even its temporary one.
TEST(New, ACopyThatCannotBeWrittenLeavesNothing) {
  TempDir dir;
  const std::string original = WithLayoutCode(RandomBytes(3000, 14), 5);
  WriteFile(dir.file("FROM.AIR"), original);

  // The limit of 1024 is below the 3000 bytes of the copy, so the write fails partway, once a file
  // has been started. The names are relative to the directory given, which is why the message
  // shows NEW.AIR without a path.
  const CommandRun run = RunBinary({"new", "FROM.AIR", "NEW.AIR"}, dir.path(), 1024);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veldanor: NEW.AIR: writing the copy: File too large\n");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"FROM.AIR"}));
  EXPECT_EQ(ReadFile(dir.file("FROM.AIR")), original);
}

// A signal that ends the command while the copy is flushed leaves no file, neither NEW nor
// the temporary one.
TEST(New, ASignalLeavesNothingBehind) {
  for (const char* signal_name : {"SIGINT", "SIGTERM", "SIGHUP"}) {
    SCOPED_TRACE(signal_name);
    // A fresh directory for each signal, so that leftovers of one run cannot be blamed on the
    // next.
    TempDir dir;
    WriteFile(dir.file("FROM.AIR"), WithLayoutCode(RandomBytes(3000, 15), 4));
    // strace delivers the signal at the first fsync, a moment when the copy exists but is not
    // finished; sending it from outside would leave the timing to chance.
    const std::optional<TracedRun> traced = RunBinaryTraced(
        {"-e", "trace=fsync", "-e", std::string("inject=fsync:signal=") + signal_name + ":when=1"},
        {"new", dir.file("FROM.AIR"), dir.file("NEW.AIR"), "--name", "Never"});
    if (!traced) GTEST_SKIP() << "strace cannot trace the program here";
    // A status above 128 is 128 plus the signal's number: 130 for SIGINT, 143 for SIGTERM and 129
    // for SIGHUP. A run that finished or failed by itself would give a small one.
    EXPECT_GT(traced->run.status, 128) << traced->log << traced->run.err;  // ended by the signal
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"FROM.AIR"})) << traced->log;
  }
}

}  // namespace
}  // namespace veldanor::testing
