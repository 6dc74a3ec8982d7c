// The backup in a real terminal: COPY FILES, YES, COPY, OK on the real program, and the copies
// it leaves beside the aircraft files.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {
namespace {

namespace fs = std::filesystem;

// A directory of aircraft files for the program to start in, removed afterwards.
class PlaneDirectory {
 public:
  PlaneDirectory() {
    std::string pattern = (fs::temp_directory_path() / "veldanor-backup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~PlaneDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  PlaneDirectory(const PlaneDirectory&) = delete;
  PlaneDirectory& operator=(const PlaneDirectory&) = delete;

  const fs::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    ASSERT_EQ(chmod((path_ / name).c_str(), mode), 0);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // How many entries the directory holds.
  std::size_t entries() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path_)) ++count;
    return count;
  }
  mode_t mode(const std::string& name) const {
    struct stat status {};
    EXPECT_EQ(lstat((path_ / name).c_str(), &status), 0) << name;
    return status.st_mode & 07777;
  }

 private:
  fs::path path_;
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

SessionOptions StartingIn(const fs::path& directory) {
  SessionOptions options;
  options.working_directory = directory;
  return options;
}

bool Shows(const ScreenRows& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(BackupEndToEnd, CopyFilesYesCopyOkMakesTheCopies) {
  PlaneDirectory dir;
  dir.write("SIM1.AIR", Bytes(4096, 1));
  dir.write("SIM2.AIR", Bytes(3000, 2), 0600);
  dir.write("Sim3.Air", Bytes(5000, 3), 0444);
  dir.write("SIM1.OLD", "an older copy");

  TmuxSession session(StartingIn(dir.path()));
  ASSERT_TRUE(session.wait_for("VELDANOR 2.2"));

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
        return !Shows(rows, "COPIES MADE!") && Shows(rows, "VELDANOR 2.2") &&
               Shows(rows, "COPY FILES");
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

  TmuxSession session(StartingIn(dir.path()));
  ASSERT_TRUE(session.wait_for("VELDANOR 2.2"));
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
      [](const ScreenRows& rows) { return !Shows(rows, "COPY FAILED!") && Shows(rows, "EXIT"); },
      "the start screen without the notice"));
}

// A copy that cannot be flushed to the disk is no copy: a crash could leave it empty or torn in
// place of the older one. The tracer makes every flush fail.
TEST(BackupEndToEnd, ACopyThatCannotBeFlushedFailsAndKeepsTheOlderCopy) {
  PlaneDirectory dir;
  dir.write("SIM1.AIR", Bytes(4096, 4));
  dir.write("SIM1.OLD", Bytes(1000, 5));

  SessionOptions options = StartingIn(dir.path());
  options.environment = {SanitizerOptionsUnderTrace()};
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("VELDANOR 2.2"));
  WriteFaultInjector injector(session.program_pid(), "EIO", 0, "fsync,fdatasync");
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
        return Shows(rows, "SIM1.AIR -> SIM1.OLD: NOT COPIED, ") &&
               Shows(rows, "Input/output error");
      },
      "the copy reported as not made, with the reason"));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for("COPY FAILED!"));
  EXPECT_EQ(dir.read("SIM1.OLD"), Bytes(1000, 5));
  EXPECT_EQ(dir.entries(), 2u) << "no temporary file stays behind";

  session.send_keys({"Enter"});  // OK
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) { return !Shows(rows, "COPY FAILED!") && Shows(rows, "EXIT"); },
      "the start screen without the notice"));
  session.click(kExitRow, kExitCol);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
}

}  // namespace
}  // namespace veldanor::e2e
