// backup makes the copies that COPY FILES makes, and reports each file's outcome.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <set>
#include <string>

#include "cli/cli_support.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

TEST(Backup, EveryAircraftFileIsCopiedAndListed) {
  TempDir dir;
  WriteFile(dir.file("SIM1.AIR"), "one");
  WriteFile(dir.file("sim2.air"), "two");
  WriteFile(dir.file("NOTES.TXT"), "not a plane");

  const CommandRun run = RunHere({"backup", dir.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "SIM1.AIR  SIM1.OLD  copied\n"
            "sim2.air  sim2.old  copied\n");
  EXPECT_EQ(ReadFile(dir.file("SIM1.OLD")), "one");
  EXPECT_EQ(ReadFile(dir.file("sim2.old")), "two");
}

// A directory where a copy should go cannot be replaced: that copy fails, the others are made,
// and a name that would drive the terminal is shown escaped.
TEST(Backup, AFailedCopyIsReportedWithItsReasonAndStatusOne) {
  TempDir dir;
  WriteFile(dir.file("bad\x1b[2J.air"), "cannot be copied");
  ASSERT_EQ(::mkdir(dir.file("bad\x1b[2J.old").c_str(), 0755), 0);
  WriteFile(dir.file("SIM1.AIR"), "one");

  const CommandRun run = RunHere({"backup", dir.path()});
  EXPECT_EQ(run.status, 1);
  // The copy made is the result; the failed one is an error.
  EXPECT_EQ(run.out, "SIM1.AIR  SIM1.OLD  copied\n");
  EXPECT_EQ(run.err,
            "veldanor: bad\\x1B[2J.air: NOT COPIED to bad\\x1B[2J.old: replacing the old copy: "
            "Is a directory\n");
  EXPECT_EQ(ReadFile(dir.file("SIM1.OLD")), "one");
}

TEST(Backup, TheCurrentDirectoryIsTheDefault) {
  TempDir dir;
  WriteFile(dir.file("HERE.AIR"), "here");
  CurrentDirectory cwd;
  cwd.enter(dir.path());
  const CommandRun run = RunHere({"backup"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "HERE.AIR  HERE.OLD  copied\n");
  EXPECT_EQ(ReadFile(dir.file("HERE.OLD")), "here");
}

TEST(Backup, ADirectoryThatCannotBeReadIsTrouble) {
  TempDir dir;
  const CommandRun run = RunHere({"backup", dir.file("gone")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "veldanor: " + dir.file("gone") + ": No such file or directory\n");
}

// A signal that ends the command while a copy is being made leaves no temporary file: the
// tracer sends it just after the copy's flush, before the rename. An older copy stays whole.
TEST(Backup, ASignalInTheMiddleOfACopyLeavesNoTemporaryFile) {
  for (const char* signal_name : {"SIGINT", "SIGTERM", "SIGHUP", "SIGUSR1", "SIGALRM"}) {
    SCOPED_TRACE(signal_name);
    TempDir dir;
    WriteFile(dir.file("SIM1.AIR"), RandomBytes(5000, 31));
    WriteFile(dir.file("SIM1.OLD"), "the older copy");
    const std::optional<TracedRun> traced = RunBinaryTraced(
        {"-e", "trace=fsync", "-e", std::string("inject=fsync:signal=") + signal_name + ":when=1"},
        {"backup", dir.path()});
    if (!traced) GTEST_SKIP() << "strace cannot trace the program here";
    EXPECT_GT(traced->run.status, 128) << traced->log << traced->run.err;  // ended by the signal
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"SIM1.AIR", "SIM1.OLD"})) << traced->log;
    EXPECT_EQ(ReadFile(dir.file("SIM1.OLD")), "the older copy");
  }
}

// A file size limit fails that copy with its reason instead of ending the command.
TEST(Backup, AFileSizeLimitFailsTheCopyAndLeavesNoTemporaryFile) {
  TempDir dir;
  WriteFile(dir.file("BIG.AIR"), RandomBytes(5000, 32));
  WriteFile(dir.file("SMALL.AIR"), "small");
  const CommandRun run = RunBinary({"backup", "."}, dir.path(), 1000);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "SMALL.AIR  SMALL.OLD  copied\n");
  EXPECT_EQ(run.err,
            "veldanor: BIG.AIR: NOT COPIED to BIG.OLD: writing the copy: File too large\n");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"BIG.AIR", "SMALL.AIR", "SMALL.OLD"}));
}

}  // namespace
}  // namespace veldanor::testing
