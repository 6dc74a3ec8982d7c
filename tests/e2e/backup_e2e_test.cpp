// The backup in a real terminal: COPY FILES, YES, COPY, OK on the real program, and the copies
// it leaves beside the aircraft files.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

namespace fs = std::filesystem;

// A directory of aircraft files for the program to start in, removed afterwards.
class PlaneDirectory {
 public:
  fs::path path() const { return dir_.path(); }
  void write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    std::ofstream(dir_.file(name), std::ios::binary) << bytes;
    ASSERT_EQ(chmod(dir_.file(name).c_str(), mode), 0);
  }
  std::string read(const std::string& name) const {
    return veldanor::testing::ReadFileIfAny(dir_.file(name));
  }
  // How many entries the directory holds.
  std::size_t entries() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path())) ++count;
    return count;
  }
  mode_t mode(const std::string& name) const {
    struct stat status {};
    EXPECT_EQ(lstat(dir_.file(name).c_str(), &status), 0) << name;
    return status.st_mode & 07777;
  }

 private:
  veldanor::testing::TempDir dir_{"veldanor-backup"};
};

// Bytes of every value, so that a copy through any text conversion would show.
std::string Bytes(int length, int seed) {
  std::string bytes;
  for (int i = 0; i < length; ++i) bytes += static_cast<char>((i * 131 + seed * 17) & 0xFF);
  return bytes;
}

// Screen cells of the buttons, at the middle of each: the start screen stands at row 4,
// column 8, the question and the reminder at row 4, column 48, each inside a one-cell frame.
constexpr int kCopyFilesRow = 4 + 1 + 8 + 1, kCopyFilesCol = 8 + 1 + 30 + 6;
constexpr int kCopyRow = 4 + 1 + 7 + 1, kCopyCol = 48 + 1 + 1 + 4;
constexpr int kExitRow = 4 + 1 + 11 + 1, kExitCol = 8 + 1 + 26 + 4;

TEST(BackupEndToEnd, CopyFilesYesCopyOkMakesTheCopies) {
  PlaneDirectory dir;
  dir.write("SIM1.AIR", Bytes(4096, 1));
  dir.write("SIM2.AIR", Bytes(3000, 2), 0600);
  dir.write("Sim3.Air", Bytes(5000, 3), 0444);
  dir.write("SIM1.OLD", "an older copy");

  TmuxSession session(StartIn(dir.path()));
  ASSERT_TRUE(session.wait_for(kStartCaption));

  session.click(kCopyFilesRow, kCopyFilesCol);  // COPY FILES
  ASSERT_TRUE(session.wait_for("Would you like"));
  session.send_keys({"Enter"});  // YES has the focus
  ASSERT_TRUE(session.wait_for("Please make sure"));
  session.click(kCopyRow, kCopyCol);  // COPY
  ASSERT_TRUE(session.wait_for("COPIES MADE!"));

  EXPECT_EQ(dir.read("SIM1.OLD"), Bytes(4096, 1));
  EXPECT_EQ(dir.read("SIM2.OLD"), Bytes(3000, 2));
  EXPECT_EQ(dir.read("Sim3.Old"), Bytes(5000, 3));
  EXPECT_EQ(dir.mode("SIM1.OLD"), 0644u);
  EXPECT_EQ(dir.mode("SIM2.OLD"), 0600u);
  EXPECT_EQ(dir.mode("Sim3.Old"), 0444u);
  EXPECT_EQ(dir.entries(), 6u) << "no temporary file stays behind";

  session.send_keys({"Enter"});  // OK
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return !Anywhere(rows, "COPIES MADE!") && Anywhere(rows, kStartCaption) &&
               Anywhere(rows, "COPY FILES");
      },
      "the start screen without the notice"));

  session.click(kExitRow, kExitCol);  // EXIT
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
}

// A copy that cannot be made: the terminal shows each file's outcome outside the forms, a key
// brings the forms back, and the notice says that the copy failed.
TEST(BackupEndToEnd, FailedCopyIsShownOnTheTerminalBeforeTheNotice) {
  PlaneDirectory dir;
  dir.write("SIM1.AIR", Bytes(100, 1));
  dir.write("SIM2.AIR", Bytes(100, 2));
  ASSERT_TRUE(fs::create_directory(dir.path() / "SIM2.OLD"));  // takes the copy's name

  TmuxSession session(StartIn(dir.path()));
  ASSERT_TRUE(session.wait_for(kStartCaption));
  session.click(kCopyFilesRow, kCopyFilesCol);
  ASSERT_TRUE(session.wait_for("Would you like"));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for("Please make sure"));
  session.send_keys({"Enter"});  // COPY has the focus

  ASSERT_TRUE(
      session.wait_for("SIM2.AIR -> SIM2.OLD: NOT COPIED, replacing the old copy: Is a directory"));
  EXPECT_TRUE(session.wait_for("SIM1.AIR -> SIM1.OLD: copied"));
  EXPECT_EQ(dir.read("SIM1.OLD"), Bytes(100, 1));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for("COPY FAILED!"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "SIM2.OLD"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "SIM2.OLD"));

  session.send_keys({"Enter"});  // OK
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return !Anywhere(rows, "COPY FAILED!") && Anywhere(rows, "EXIT");
      },
      "the start screen without the notice"));
}

// A copy that cannot be flushed to the disk is no copy: a crash could leave it empty or torn in
// place of the older one. The tracer makes every flush fail.
TEST(BackupEndToEnd, ACopyThatCannotBeFlushedFailsAndKeepsTheOlderCopy) {
  PlaneDirectory dir;
  dir.write("SIM1.AIR", Bytes(4096, 4));
  dir.write("SIM1.OLD", Bytes(1000, 5));

  SessionOptions options = StartIn(dir.path());
  options.environment = {SanitizerOptionsUnderTrace()};
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  SyscallInjector injector(session.program_pid(), "fsync,fdatasync", "error=EIO", "1+");
  const ::testing::AssertionResult attached = injector.attached();
  if (!attached && injector.refused()) GTEST_SKIP() << "no ptrace here: " << attached.message();
  ASSERT_TRUE(attached);

  session.click(kCopyFilesRow, kCopyFilesCol);
  ASSERT_TRUE(session.wait_for("Would you like"));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for("Please make sure"));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Anywhere(rows, "SIM1.AIR -> SIM1.OLD: NOT COPIED, ") &&
               Anywhere(rows, "Input/output error");
      },
      "the copy reported as not made, with the reason"));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for("COPY FAILED!"));
  EXPECT_EQ(dir.read("SIM1.OLD"), Bytes(1000, 5));
  EXPECT_EQ(dir.entries(), 2u) << "no temporary file stays behind";

  session.send_keys({"Enter"});  // OK
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return !Anywhere(rows, "COPY FAILED!") && Anywhere(rows, "EXIT");
      },
      "the start screen without the notice"));
  session.click(kExitRow, kExitCol);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
}

// ---------------------------------------------------------------------------------------------
// Large sparse files

constexpr std::int64_t kMiB = 1024 * 1024;

// An aircraft file of a gigabyte that holds four megabytes: a megabyte of data every 256 MiB.
void WriteSparsePlane(const fs::path& path) {
  std::vector<std::pair<std::int64_t, std::string>> data;
  for (int i = 0; i < 4; ++i) data.emplace_back(i * 256 * kMiB, Bytes(static_cast<int>(kMiB), i));
  veldanor::testing::WriteSparseFile(path.string(), data, 1024 * kMiB);
}

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

std::set<std::string> Names(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// From the start screen to the reminder, whose COPY has the focus.
::testing::AssertionResult UpToCopy(TmuxSession& session) {
  if (auto shown = session.wait_for(kStartCaption); !shown) return shown;
  session.click(kCopyFilesRow, kCopyFilesCol);
  if (auto shown = session.wait_for("Would you like"); !shown) return shown;
  session.send_keys({"Enter"});  // YES
  return session.wait_for("Please make sure");
}

TEST(BackupEndToEnd, ASparseFilesCopyIsSparseAndExact) {
  PlaneDirectory dir;
  WriteSparsePlane(dir.path() / "BIG.AIR");
  const struct stat original = StatusOf(dir.path() / "BIG.AIR");
  if (original.st_blocks * 512 >= original.st_size) GTEST_SKIP() << "no holes on this file system";

  TmuxSession session(StartIn(dir.path()));
  ASSERT_TRUE(UpToCopy(session));
  session.send_keys({"Enter"});  // COPY
  ASSERT_TRUE(session.wait_for("COPIES MADE!"));

  const struct stat copy = StatusOf(dir.path() / "BIG.OLD");
  EXPECT_EQ(copy.st_size, original.st_size);
  EXPECT_LE(copy.st_blocks, original.st_blocks) << "the holes were filled in the copy";
  EXPECT_TRUE(veldanor::testing::SameContents((dir.path() / "BIG.AIR").string(),
                                              (dir.path() / "BIG.OLD").string()));
}

// Where the file system cannot tell data from holes, every byte is copied.
TEST(BackupEndToEnd, WithoutHolesToSeekTheWholeFileIsCopied) {
  PlaneDirectory dir;
  dir.write("SIM1.AIR", Bytes(300000, 5));
  dir.write("SIM1.OLD", "an older copy");
  SessionOptions options = StartIn(dir.path());
  options.environment = {SanitizerOptionsUnderTrace()};
  TmuxSession session(options);
  ASSERT_TRUE(UpToCopy(session));
  SyscallInjector injector(session.program_pid(), "lseek", "error=EINVAL", "1+");
  const ::testing::AssertionResult attached = injector.attached();
  if (!attached && injector.refused()) GTEST_SKIP() << "no ptrace here: " << attached.message();
  ASSERT_TRUE(attached);
  session.send_keys({"Enter"});  // COPY
  ASSERT_TRUE(session.wait_for("COPIES MADE!"));
  EXPECT_EQ(dir.read("SIM1.OLD"), Bytes(300000, 5));
  session.send_keys({"Enter"});  // OK
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) { return !Anywhere(rows, "COPIES MADE!"); }, "the notice gone"));
  session.click(kExitRow, kExitCol);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_NE(injector.finished_log().find("(INJECTED)"), std::string::npos)
      << "the backup never asked where the data lies";
}

// A signal that ends the program while a copy is being made.
struct Interruption {
  const char* name;
  int signal_number;
  const char* signal_name;
  const char* syscall;  // sent as this call of the copy returns
  const char* when;
};

void PrintTo(const Interruption& c, std::ostream* out) { *out << c.name; }

class InterruptedBackup : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedBackup, LeavesNoTemporaryFileAndTheOldCopyAsItWas) {
  const Interruption& c = GetParam();
  PlaneDirectory dir;
  WriteSparsePlane(dir.path() / "BIG.AIR");
  dir.write("BIG.OLD", "an older copy");
  dir.write("SIM1.AIR", Bytes(100, 1));
  const std::set<std::string> before = Names(dir.path());

  SessionOptions options = StartIn(dir.path());
  options.environment = {SanitizerOptionsUnderTrace()};
  TmuxSession session(options);
  ASSERT_TRUE(UpToCopy(session));
  SyscallInjector injector(session.program_pid(), c.syscall, std::string("signal=") + c.signal_name,
                           c.when);
  const ::testing::AssertionResult attached = injector.attached();
  if (!attached && injector.refused()) GTEST_SKIP() << "no ptrace here: " << attached.message();
  ASSERT_TRUE(attached);
  session.send_keys({"Enter"});  // COPY
  ASSERT_TRUE(session.wait_exit());

  EXPECT_EQ(session.exit_status(), 128 + c.signal_number);
  const std::string log = injector.finished_log();
  EXPECT_NE(log.find(std::string("--- ") + c.signal_name + " "), std::string::npos)
      << "the signal did not come during the copy:\n"
      << log;
  EXPECT_EQ(Names(dir.path()), before) << "no temporary copy, no new copy";
  EXPECT_EQ(dir.read("BIG.OLD"), "an older copy");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedBackup,
    ::testing::Values(
        Interruption{"TermWhileTheDataIsCopied", SIGTERM, "SIGTERM", "copy_file_range", "2"},
        Interruption{"HangUpAsTheCopyIsFlushed", SIGHUP, "SIGHUP", "fsync", "1"},
        Interruption{"CtrlCAsItsPermissionsAreSet", SIGINT, "SIGINT", "fchmod", "1"},
        Interruption{"QuitAsTheCopyIsFlushed", SIGQUIT, "SIGQUIT", "fsync", "1"},
        Interruption{"User1AsTheCopyIsFlushed", SIGUSR1, "SIGUSR1", "fsync", "1"},
        Interruption{"AlarmAsItsPermissionsAreSet", SIGALRM, "SIGALRM", "fchmod", "1"},
        Interruption{"CpuLimitAsTheCopyIsFlushed", SIGXCPU, "SIGXCPU", "fsync", "1"}),
    [](const ::testing::TestParamInfo<Interruption>& test) { return test.param.name; });

}  // namespace
}  // namespace veldanor::e2e
