// The backup of every aircraft file to ".old", against real directories: exact copies, their
// names and modes, holes kept, old copies replaced only wholly.

#include "files/backup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/files.hpp"

namespace veldanor::testing {
namespace {

using files::BackUpAirFiles;
using files::BackupName;
using files::BackupResult;

// Fills temporary directories with real files, runs BackUpAirFiles on them, and compares both its
// result and the disk with what was put there. CopiedNames turns a result into its list of names,
// in the result's order; a file that was not copied fails the test with its reason but stays in
// the list, so the names still show what was tried. SparseBackup runs one test body over several
// layouts of data and holes.
std::vector<std::string> CopiedNames(const BackupResult& result) {
  std::vector<std::string> names;
  for (const auto& file : result.files) {
    EXPECT_TRUE(file.copied) << file.name << ": " << file.reason;
    names.push_back(file.name);
  }
  return names;
}

// ---------------------------------------------------------------------------------------------

TEST(BackupName, ExtensionKeepsItsLetterCaseLetterByLetter) {
  const struct {
    const char* name;
    const char* copy;
  } kCases[] = {
      {"SIM1.AIR", "SIM1.OLD"}, {"sim1.air", "sim1.old"}, {"x.Air", "x.Old"},
      {"x.aIr", "x.oLd"},       {"x.aiR", "x.olD"},       {"My Plane.AIR", "My Plane.OLD"},
      {"a.b.air", "a.b.old"},   {"AIR.air", "AIR.old"},
  };
  for (const auto& c : kCases) EXPECT_EQ(BackupName(c.name), c.copy) << c.name;
}

// ---------------------------------------------------------------------------------------------

TEST(Backup, ThreeAircraftFilesGiveThreeExactCopiesWithTheirModes) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
    mode_t mode;
  } kFiles[] = {
      {"SIM1.AIR", RandomBytes(4096, 1), 0644},
      {"SIM2.AIR", RandomBytes(1777, 2), 0600},
      {"SIM3.AIR", RandomBytes(9000, 3), 0444},
  };
  // Sizes and seeds differ, so a copy holding another file's bytes is noticed; mode 0444 shows
  // that a copy must end up read-only although it had to be written.
  for (const auto& f : kFiles) WriteFileWithMode(dir.file(f.name), f.bytes, f.mode);

  const BackupResult result = BackUpAirFiles(dir.path());

  EXPECT_TRUE(result.all_copied());
  EXPECT_EQ(CopiedNames(result), (std::vector<std::string>{"SIM1.AIR", "SIM2.AIR", "SIM3.AIR"}));
  for (const auto& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::string copy = dir.file(BackupName(f.name));
    EXPECT_TRUE(IsRegularFile(copy));
    EXPECT_EQ(ReadFile(copy), f.bytes);
    EXPECT_EQ(Mode(copy), f.mode);
    EXPECT_EQ(ReadFile(dir.file(f.name)), f.bytes);  // the original untouched
  }
  // Nothing else: no temporary file stays behind.
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"SIM1.AIR", "SIM2.AIR", "SIM3.AIR",
                                                        "SIM1.OLD", "SIM2.OLD", "SIM3.OLD"}));
}

TEST(Backup, MixedCaseNamesGiveCopiesInTheirOwnCase) {
  TempDir dir;
  for (const char* name : {"sim1.air", "Plane.Air", "x.aIR", "Mixed.aiR"})
    WriteFile(dir.file(name), std::string("bytes of ") + name);

  EXPECT_TRUE(BackUpAirFiles(dir.path()).all_copied());

  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"sim1.air", "Plane.Air", "x.aIR", "Mixed.aiR", "sim1.old",
                                   "Plane.Old", "x.oLD", "Mixed.olD"}));
  EXPECT_EQ(ReadFile(dir.file("x.oLD")), "bytes of x.aIR");
}

TEST(Backup, LeavesAloneWhatIsNoVisibleRegularAircraftFile) {
  TempDir dir;
  WriteFile(dir.file("REAL.AIR"), "real");
  WriteFile(dir.file(".hidden.air"), "hidden");
  WriteFile(dir.file("notes.txt"), "notes");
  WriteFile(dir.file("x.airx"), "not an aircraft file");
  ASSERT_EQ(mkdir(dir.file("folder.air").c_str(), 0755), 0);
  WriteFile(dir.file("folder.air") + "/inner.air", "inside");
  // Opening a pipe to read waits for a writer, so a backup that did not pass over this one could
  // hang here.
  ASSERT_EQ(mkfifo(dir.file("pipe.air").c_str(), 0644), 0);
  ASSERT_EQ(symlink("folder.air", dir.file("dirlink.air").c_str()), 0);
  ASSERT_EQ(symlink("missing", dir.file("gone.air").c_str()), 0);
  // A link to a regular file is an aircraft file as the file list shows it: its contents
  // are copied, to a file of its own.
  WriteFile(dir.file("target.bin"), "linked contents");
  ASSERT_EQ(symlink("target.bin", dir.file("linked.air").c_str()), 0);
  const std::set<std::string> before = Entries(dir.path());

  const BackupResult result = BackUpAirFiles(dir.path());

  // The order counts too: with case folded, l comes before R, while by raw bytes R (0x52) would
  // come before l (0x6C).
  EXPECT_EQ(CopiedNames(result), (std::vector<std::string>{"linked.air", "REAL.AIR"}));
  std::set<std::string> expected = before;
  expected.insert({"linked.old", "REAL.OLD"});
  EXPECT_EQ(Entries(dir.path()), expected);
  EXPECT_EQ(Entries(dir.file("folder.air")), (std::set<std::string>{"inner.air"}));
  EXPECT_TRUE(IsRegularFile(dir.file("linked.old")));
  EXPECT_EQ(ReadFile(dir.file("linked.old")), "linked contents");
}

TEST(Backup, ReplacesAnExistingCopyWholly) {
  TempDir dir;
  WriteFileWithMode(dir.file("SIM1.AIR"), RandomBytes(100, 7), 0640);
  // Written over in place without being cut, this file would keep 4900 of its 5000 old bytes
  // behind the new 100.
  WriteFileWithMode(dir.file("SIM1.OLD"), RandomBytes(5000, 8), 0666);  // longer, other mode
  // A copy's name that is a link is replaced, never written through.
  WriteFile(dir.file("SIM2.AIR"), "second");
  WriteFile(dir.file("victim"), "must stay");
  ASSERT_EQ(symlink("victim", dir.file("SIM2.OLD").c_str()), 0);

  EXPECT_TRUE(BackUpAirFiles(dir.path()).all_copied());

  EXPECT_EQ(ReadFile(dir.file("SIM1.OLD")), RandomBytes(100, 7));
  EXPECT_EQ(Mode(dir.file("SIM1.OLD")), 0640u);
  EXPECT_TRUE(IsRegularFile(dir.file("SIM2.OLD")));
  EXPECT_EQ(ReadFile(dir.file("SIM2.OLD")), "second");
  EXPECT_EQ(ReadFile(dir.file("victim")), "must stay");
}

TEST(Backup, CopiesFilesLargerThanItsBufferAndEmptyOnes) {
  TempDir dir;
  // The extra 17 bytes leave a short last piece for any buffer of a whole number of KiB.
  const std::string large = RandomBytes(3 * 1024 * 1024 + 17, 9);
  WriteFile(dir.file("BIG.AIR"), large);
  WriteFile(dir.file("EMPTY.AIR"), "");

  EXPECT_TRUE(BackUpAirFiles(dir.path()).all_copied());

  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings of over 3 MiB on a
  // failure.
  EXPECT_TRUE(ReadFile(dir.file("BIG.OLD")) == large);
  EXPECT_TRUE(IsRegularFile(dir.file("EMPTY.OLD")));
  EXPECT_EQ(ReadFile(dir.file("EMPTY.OLD")), "");
}

// A sparse aircraft file: data at some places, holes between and around them.
struct SparseCase {
  const char* name;
  std::vector<std::pair<std::int64_t, std::size_t>> data;  // where, how many random bytes
  // The whole length; where it goes past the last data, the file ends in a hole.
  std::int64_t size;
};

void PrintTo(const SparseCase& c, std::ostream* out) { *out << c.name; }

class SparseBackup : public ::testing::TestWithParam<SparseCase> {};

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

TEST_P(SparseBackup, CopiesEveryByteAndKeepsTheHoles) {
  const SparseCase& c = GetParam();
  TempDir dir;
  std::vector<std::pair<std::int64_t, std::string>> data;
  // The seed is the number of pieces so far plus one, so 1, 2, 3: pieces swapped in the copy would
  // not match.
  for (const auto& [where, length] : c.data)
    data.emplace_back(where, RandomBytes(length, static_cast<std::uint32_t>(data.size() + 1)));
  WriteSparseFile(dir.file("SPARSE.AIR"), data, c.size);
  const struct stat original = StatusOf(dir.file("SPARSE.AIR"));
  // st_blocks counts units of 512 bytes: a 64 MiB file without holes takes at least 131072 of
  // them. If the original has no holes, the block comparison below would prove nothing.
  if (original.st_blocks * 512 >= c.size) GTEST_SKIP() << "this file system keeps no holes";

  ASSERT_TRUE(BackUpAirFiles(dir.path()).all_copied());

  const struct stat copy = StatusOf(dir.file("SPARSE.OLD"));
  EXPECT_EQ(copy.st_size, c.size);
  EXPECT_LE(copy.st_blocks, original.st_blocks) << "the holes were filled in the copy";
  EXPECT_TRUE(SameContents(dir.file("SPARSE.AIR"), dir.file("SPARSE.OLD")))
      << "the copy's bytes differ";
}

constexpr std::int64_t kMiB = 1024 * 1024;

// The first layout has holes between its pieces and after the last, which starts off any block
// boundary at 40 MiB + 123. The second ends exactly with its data, at (48 MiB - 100) + 100. The
// third has no data at all, so the copy must reach its size with nothing to copy.
INSTANTIATE_TEST_SUITE_P(
    Holes, SparseBackup,
    ::testing::Values(SparseCase{"BetweenAndAfterData",
                                 {{0, 4096}, {20 * kMiB, 5000}, {40 * kMiB + 123, 3000}},
                                 64 * kMiB},
                      SparseCase{"BeforeDataThatEndsTheFile", {{48 * kMiB - 100, 100}}, 48 * kMiB},
                      SparseCase{"NothingButAHole", {}, 32 * kMiB}),
    [](const ::testing::TestParamInfo<SparseCase>& test) { return test.param.name; });

TEST(Backup, NoAircraftFilesIsNothingToDo) {
  TempDir dir;
  WriteFile(dir.file("readme.txt"), "no planes here");

  const BackupResult result = BackUpAirFiles(dir.path());

  // With no file that could fail, this counts as success, unlike a directory that cannot be read.
  EXPECT_TRUE(result.all_copied());
  EXPECT_TRUE(result.files.empty());
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"readme.txt"}));
}

// The command line names the directory by a path that may be of any length.
TEST(Backup, ADirectoryPastPathMaxIsBackedUp) {
  TempDir top;
  DirectoryChain chain(top.path(), PATH_MAX);
  chain.put_file("SIM1.AIR", 4096);

  const BackupResult result = BackUpAirFiles(chain.path());

  EXPECT_TRUE(result.all_copied()) << result.directory_error;
  EXPECT_EQ(CopiedNames(result), (std::vector<std::string>{"SIM1.AIR"}));
  // Read by the short path, since the whole one is too long for a single system call.
  EXPECT_EQ(ReadFile(chain.short_path() + "/SIM1.OLD"), std::string(4096, '\0'));
}

TEST(Backup, DirectoryThatCannotBeReadIsAFailure) {
  TempDir dir;
  // This directory was never made, so there is no file to blame and the reason must come in
  // directory_error.
  const BackupResult result = BackUpAirFiles(dir.file("missing"));
  EXPECT_FALSE(result.all_copied());
  EXPECT_EQ(result.directory_error, "No such file or directory");
}

}  // namespace
}  // namespace veldanor::testing
