// The backup through its dialogs on the start screen, against real directories: the notice,
// the report of each failed copy, and real conditions under which every copy fails.

#include "files/backup.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using files::BackupName;
using screens::FormId;
using testing::Entries;
using testing::Mode;
using testing::RandomBytes;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using testing::WriteFileWithMode;

// ---------------------------------------------------------------------------------------------
// Through the dialogs: COPY FILES, YES, COPY on the start screen of a run with no file open.

using testing::StartRun;

// The directory change as the directory list makes it when the user double-clicks an entry:
// the list's Path changes, and the start screen makes it the current directory.
void ChooseDirectory(StartRun& run, const std::string& path) {
  run.screens().start_lists().dirs.set_path(path);
  ASSERT_EQ(std::filesystem::current_path(), std::filesystem::path(path));
}

void CopyFiles(StartRun& run) {
  run.click(FormId::Testform, "Command2");  // COPY FILES
  run.click(FormId::Chcop, "Command1");     // YES
  run.click(FormId::copy, "Command1");      // COPY
}

std::string NoticeRow(StartRun& run) {
  const forms::Form& made = run.form(FormId::Made);
  return run.compose().row_text(made.row + 1, made.col + 1, made.width - 2);
}

const std::string kMadeRow = "      COPIES MADE!       ";
const std::string kFailedRow = "      COPY FAILED!       ";

TEST(BackupDialogs, CopiesGoToTheDirectoryChosenOnTheStartScreen) {
  StartRun run;
  WriteFile(run.dir().file("START.AIR"), "where the program started");
  TempDir chosen;
  WriteFile(chosen.file("SIM1.AIR"), "one");
  WriteFile(chosen.file("SIM2.AIR"), "two");
  WriteFile(chosen.file("SIM3.AIR"), "three");

  ChooseDirectory(run, chosen.path());
  CopyFiles(run);

  EXPECT_TRUE(run.shown(FormId::Made));
  EXPECT_EQ(NoticeRow(run), kMadeRow);
  EXPECT_TRUE(run.shown_outside().empty());
  EXPECT_EQ(ReadFile(chosen.file("SIM1.OLD")), "one");
  EXPECT_EQ(ReadFile(chosen.file("SIM2.OLD")), "two");
  EXPECT_EQ(ReadFile(chosen.file("SIM3.OLD")), "three");
  EXPECT_EQ(Entries(run.dir().path()), (std::set<std::string>{"START.AIR"}));

  run.click(FormId::Made, "Command1");  // OK
  EXPECT_EQ(run.app().active(), &run.form(FormId::Testform));
}

TEST(BackupDialogs, NoAircraftFilesStillEndsWithCopiesMade) {
  StartRun run;
  CopyFiles(run);
  EXPECT_EQ(NoticeRow(run), kMadeRow);
  EXPECT_TRUE(run.shown_outside().empty());
  EXPECT_TRUE(Entries(run.dir().path()).empty());
}

// A copy whose name a directory holds cannot be made, whoever runs the program; the other
// files are copied all the same, and the names are made safe to draw before they reach the
// terminal.
TEST(BackupDialogs, OneFailedCopyIsReportedWithTheOthers) {
  StartRun run;
  const std::string name = "bad\x1b[2J\x07.air";
  WriteFile(run.dir().file(name), "cannot be copied");
  ASSERT_EQ(mkdir(run.dir().file(BackupName(name)).c_str(), 0755), 0);
  WriteFile(run.dir().file("SIM1.AIR"), "one");
  const std::set<std::string> before = Entries(run.dir().path());

  CopyFiles(run);

  EXPECT_EQ(NoticeRow(run), kFailedRow);
  ASSERT_EQ(run.shown_outside().size(), 1u);
  EXPECT_EQ(run.shown_outside()[0],
            (std::vector<std::string>{
                "bad\uFFFD[2J\uFFFD.air -> bad\uFFFD[2J\uFFFD.old: NOT COPIED, replacing the old "
                "copy: Is a directory",
                "SIM1.AIR -> SIM1.OLD: copied"}));
  std::set<std::string> after = before;
  after.insert("SIM1.OLD");
  EXPECT_EQ(Entries(run.dir().path()), after);
  EXPECT_TRUE(Entries(run.dir().file(BackupName(name))).empty());
  EXPECT_EQ(ReadFile(run.dir().file("SIM1.OLD")), "one");
}

// ---------------------------------------------------------------------------------------------
// Real conditions under which every copy fails. The tests run as root in CI, where directory
// permissions stop nobody, so an unwritable directory is an immutable one there (mode 0555
// otherwise), and a full disk is a small tmpfs filled to the last byte.

class FailingDirectory {
 public:
  virtual ~FailingDirectory() = default;
  // Makes the directory below base, in which the test then writes its files; empty, with
  // skip set, when this machine cannot provide the condition.
  virtual std::string make(const std::string& base) = 0;
  // Brings the condition about, over the files written; false with skip set when it cannot.
  virtual bool apply() = 0;
  virtual void lift() = 0;
  // The reason every copy fails for.
  virtual std::string reason() const = 0;
  std::string skip;
};

class UnwritableDirectory : public FailingDirectory {
 public:
  ~UnwritableDirectory() override { lift(); }
  std::string make(const std::string& base) override {
    path_ = base + "/unwritable";
    EXPECT_EQ(mkdir(path_.c_str(), 0755), 0);
    return path_;
  }
  bool apply() override {
    if (geteuid() != 0) {
      by_mode_ = true;
      return chmod(path_.c_str(), 0555) == 0;
    }
    immutable_.emplace(path_);
    if (const int error = immutable_->set(); error != 0) {
      skip = std::string("cannot make a directory immutable here: ") + std::strerror(error);
      immutable_.reset();
      return false;
    }
    return true;
  }
  void lift() override {
    if (by_mode_) chmod(path_.c_str(), 0755);
    by_mode_ = false;
    if (immutable_) {
      EXPECT_EQ(immutable_->clear(), 0);
      immutable_.reset();
    }
  }
  std::string reason() const override {
    return by_mode_ ? "creating the copy: Permission denied"
                    : "creating the copy: Operation not permitted";
  }

 private:
  std::string path_;
  bool by_mode_ = false;
  std::optional<testing::ImmutableFlag> immutable_;
};

class FullDisk : public FailingDirectory {
 public:
  ~FullDisk() override {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  std::string make(const std::string& base) override {
    path_ = base + "/disk";
    EXPECT_EQ(mkdir(path_.c_str(), 0755), 0);
    // A mount namespace of the test's own, where it can: a crash then leaves no mount behind.
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0) {
      skip = std::string("mounting a small tmpfs needs privileges: ") + std::strerror(errno);
      return {};
    }
    mounted_ = true;
    return path_;
  }
  bool apply() override {
    const int fd = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    std::size_t want = block.size();
    for (;;) {
      const ssize_t written = write(fd, block.data(), want);
      if (written > 0) continue;
      if (written < 0 && errno == ENOSPC && want > 1) {
        want /= 2;  // the last few bytes of the last page
        continue;
      }
      break;
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
  }
  void lift() override { unlink((path_ + "/filler").c_str()); }
  std::string reason() const override { return "writing the copy: No space left on device"; }

 private:
  std::string path_;
  bool mounted_ = false;
};

struct FailureCase {
  const char* name;
  std::unique_ptr<FailingDirectory> (*make)();
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class BackupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BackupFailure, CopyFailedIsShownWithTheReasonAndOldCopiesSurvive) {
  TempDir base;
  std::unique_ptr<FailingDirectory> condition = GetParam().make();
  const std::string dir = condition->make(base.path());
  if (dir.empty()) GTEST_SKIP() << condition->skip;
  WriteFile(dir + "/SIM1.AIR", RandomBytes(20000, 11));
  WriteFile(dir + "/SIM2.AIR", RandomBytes(20000, 12));
  WriteFileWithMode(dir + "/SIM1.OLD", "an older copy", 0600);
  const std::set<std::string> before = Entries(dir);
  if (!condition->apply()) GTEST_SKIP() << condition->skip;
  const std::set<std::string> while_failing = Entries(dir);

  {
    StartRun run;
    ChooseDirectory(run, dir);
    CopyFiles(run);

    ASSERT_TRUE(run.shown(FormId::Made));
    EXPECT_EQ(NoticeRow(run), kFailedRow);
    ASSERT_EQ(run.shown_outside().size(), 1u);
    EXPECT_EQ(
        run.shown_outside()[0],
        (std::vector<std::string>{"SIM1.AIR -> SIM1.OLD: NOT COPIED, " + condition->reason(),
                                  "SIM2.AIR -> SIM2.OLD: NOT COPIED, " + condition->reason()}));
    // Nothing partial left behind, and the older copy as it was.
    EXPECT_EQ(Entries(dir), while_failing);
    EXPECT_EQ(ReadFile(dir + "/SIM1.OLD"), "an older copy");
    EXPECT_EQ(Mode(dir + "/SIM1.OLD"), 0600u);

    // Once the directory takes files again, the same run makes the copies and says so.
    run.click(FormId::Made, "Command1");
    condition->lift();
    CopyFiles(run);
    EXPECT_EQ(NoticeRow(run), kMadeRow);
    EXPECT_EQ(run.shown_outside().size(), 1u);
    EXPECT_EQ(ReadFile(dir + "/SIM1.OLD"), RandomBytes(20000, 11));
    EXPECT_EQ(ReadFile(dir + "/SIM2.OLD"), RandomBytes(20000, 12));
  }
  std::set<std::string> after = before;
  after.insert("SIM2.OLD");
  EXPECT_EQ(Entries(dir), after);
}

INSTANTIATE_TEST_SUITE_P(
    RealConditions, BackupFailure,
    ::testing::Values(
        FailureCase{"UnwritableDirectory",
                    [] { return std::unique_ptr<FailingDirectory>(new UnwritableDirectory); }},
        FailureCase{"FullDisk", [] { return std::unique_ptr<FailingDirectory>(new FullDisk); }}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

}  // namespace
}  // namespace veldanor
