// A writing command changes every field it was given or none: a write, the flush or the close
// that fails is reported with the system's reason, what was written is put back, and when even
// that fails the message names the fields that hold new values. No command makes a file longer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "air/file_calls.hpp"
#include "cli/cli_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// The faults that the replaceable file calls play, counted from the command's first call.
struct Faults {
  int failing_write = 0;       // the nth pwrite fails (0: none) ...
  int last_failing_write = 0;  // ... and every one up to this (INT_MAX: all later ones)
  int write_error = EIO;
  int half_write = 0;  // the nth pwrite moves only half of its bytes, as a full disk does
  int failing_flush = 0;
  int close_error = 0;  // the close of the written file reports this
};

struct Calls {
  Faults faults;
  int writes = 0;
  int flushes = 0;
} g_calls;

ssize_t ScriptedPwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
  const int nth = ++g_calls.writes;
  const Faults& faults = g_calls.faults;
  if (faults.failing_write != 0 && nth >= faults.failing_write &&
      nth <= std::max(faults.failing_write, faults.last_failing_write)) {
    errno = faults.write_error;
    return -1;
  }
  if (nth == faults.half_write) count = std::max<std::size_t>(count / 2, 1);
  return ::pwrite(fd, buffer, count, offset);
}

int ScriptedFsync(int fd) {
  if (++g_calls.flushes == g_calls.faults.failing_flush) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

// Only a descriptor that was written to reports the late error.
int ScriptedClose(int fd) {
  const int result = ::close(fd);
  if (result == 0 && g_calls.writes > 0 && g_calls.faults.close_error != 0) {
    errno = g_calls.faults.close_error;
    return -1;
  }
  return result;
}

class ScriptedFileCalls {
 public:
  explicit ScriptedFileCalls(const Faults& faults) : saved_(air::CurrentFileCalls()) {
    g_calls = Calls{faults};
    air::CurrentFileCalls() = {::pread, ScriptedPwrite, ScriptedFsync, ScriptedClose};
  }
  ~ScriptedFileCalls() { air::CurrentFileCalls() = saved_; }
  ScriptedFileCalls(const ScriptedFileCalls&) = delete;
  ScriptedFileCalls& operator=(const ScriptedFileCalls&) = delete;

 private:
  air::FileCalls saved_;
};

// A plane of layout code 4, long enough for every field.
std::string Plane() { return WithLayoutCode(RandomBytes(3000, 21), 4); }

// The file as `set` with these assignments leaves it when nothing fails.
std::string AfterSet(const std::string& original, const std::vector<std::string>& assignments) {
  if (assignments.empty()) return original;
  TempDir dir;
  WriteFile(dir.file("P.AIR"), original);
  std::vector<std::string> words = {"set", dir.file("P.AIR")};
  words.insert(words.end(), assignments.begin(), assignments.end());
  const CommandRun run = RunHere(words);
  EXPECT_EQ(run.status, 0) << run.err;
  return ReadFile(dir.file("P.AIR"));
}

struct FaultCase {
  const char* what;
  std::vector<std::string> assignments;
  Faults faults;
  int status;
  std::string reason;  // after "veldanor: FILE: "
  // The assignments whose new values the file keeps: those written before a failure that
  // could not be put back, or all of them when only the close failed.
  std::vector<std::string> kept;
  // Where a write failed half-way and was not put back: what the plane name begins with.
  std::string half_name = "";
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

const FaultCase kFaultCases[] = {
    {"SecondWriteFails",
     {"engine-count=4", "dry-weight=9000"},
     {.failing_write = 2},
     1,
     "writing dry-weight: Input/output error; the file was put back as it was",
     {}},
    {"TextRunsOutOfRoomHalfWay",
     {"plane-name=XY"},
     {.failing_write = 2, .write_error = ENOSPC, .half_write = 1},
     1,
     "writing plane-name: No space left on device; the file was put back as it was",
     {}},
    {"TankPairHalfWritten",
     {"main-tank-capacity=1234"},
     {.failing_write = 2, .half_write = 1},
     1,
     "writing main-tank-capacity: Input/output error; the file was put back as it was",
     {}},
    {"LastOfThreeFails",
     {"colour-engines:fs5.0-dc-9=7", "description:fs5.0-camel=Red Baron", "reference-file=X.AIR"},
     {.failing_write = 3, .write_error = EDQUOT},
     1,
     "writing reference-file: Disk quota exceeded; the file was put back as it was",
     {}},
    {"FlushFails",
     {"engine-count=4", "plane-name=Flushed"},
     {.failing_flush = 1},
     1,
     "flushing: Input/output error; the file was put back as it was",
     {}},
    {"CloseReportsALateError",
     {"engine-count=4"},
     {.close_error = EIO},
     1,
     "closing: Input/output error",
     {"engine-count=4"}},
    {"PuttingBackFailsForOne",
     {"engine-count=4", "dry-weight=9000"},
     {.failing_write = 2, .last_failing_write = INT_MAX},
     1,
     "writing dry-weight: Input/output error; putting back failed too (Input/output error), so "
     "engine-count holds its new value",
     {"engine-count=4"}},
    {"PuttingBackFailsForTwo",
     {"engine-count=4", "plane-name=Kept", "dry-weight=9000"},
     {.failing_write = 3, .last_failing_write = INT_MAX, .write_error = ENOSPC},
     1,
     "writing dry-weight: No space left on device; putting back failed too (No space left on "
     "device), so engine-count and plane-name hold new values",
     {"engine-count=4", "plane-name=Kept"}},
    // The failed write moved half the name: that half is named too.
    {"PuttingBackFailsAfterAHalfWrite",
     {"yaw-rate=5", "plane-name=ABCDEFGHIJ"},
     {.failing_write = 3, .last_failing_write = INT_MAX, .half_write = 2},
     1,
     "writing plane-name: Input/output error; putting back failed too (Input/output error), so "
     "yaw-rate and plane-name hold new values",
     {"yaw-rate=5"},
     std::string("ABCDEFGHIJ") + std::string(5, '\0')},
    // One field given twice is put back by either of its writes.
    {"SameFieldTwicePutBackByTheFirst",
     {"engine-count=4", "engine-count=5", "dry-weight=1"},
     {.failing_write = 3, .last_failing_write = 4},
     1,
     "writing dry-weight: Input/output error; the file was put back as it was",
     {}},
    {"InterruptedCallsAreCarriedOn",
     {"engine-count=4", "plane-name=Fine"},
     {.failing_write = 1, .write_error = EINTR},
     0,
     "",
     {"engine-count=4", "plane-name=Fine"}},
};

class SetFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SetFault, IsReportedAndLeavesAllOrNothing) {
  const FaultCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  const std::string original = Plane();
  WriteFile(path, original);
  std::vector<std::string> words = {"set", path};
  words.insert(words.end(), c.assignments.begin(), c.assignments.end());
  CommandRun run;
  {
    const ScriptedFileCalls scripted(c.faults);
    run = RunHere(words);
  }
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.reason.empty() ? "" : "veldanor: " + path + ": " + c.reason + "\n");
  std::string expected = AfterSet(original, c.kept);
  expected.replace(offsets::kPlaneName.at(offsets::kLayout4.shift), c.half_name.size(),
                   c.half_name);
  EXPECT_TRUE(::testing::AssertionResult(ReadFile(path) == expected))
      << "the file differs from what the message says it holds";
  EXPECT_EQ(ReadFile(path).size(), original.size());
}

INSTANTIATE_TEST_SUITE_P(Injected, SetFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& param) { return std::string(param.param.what); });

// A field that ends past the file's end is refused before anything is written, so that no
// command makes a file longer; the file is not even opened for a write.
TEST(SetPastTheEnd, IsRefusedAndTheFileKeepsItsBytesAndLength) {
  const std::size_t engines = offsets::kEngineCount.at(0);
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> assignments;
    std::string reason;
  } kCases[] = {
      {"notes",
       "thirty-three bytes of plain notes",
       {"engine-count=4"},
       "the file ends at byte 33, before engine-count"},
      {"tiny",
       std::string("TINY\x03\0TINY", 10),
       {"plane-name=A"},
       "the file ends at byte 10, before plane-name"},
      {"empty", "", {"engine-count=1"}, "the file ends at byte 0, before engine-count"},
      {"one_byte_short",
       WithLayoutCode(std::string(engines + 1, 'x'), 3),
       {"engine-count=4"},
       "the file ends at byte " + std::to_string(engines + 1) + ", before engine-count"},
      {"text_fill_would_grow_it",
       WithLayoutCode(std::string(80, 'x'), 3),
       {"plane-name=AB"},
       "the file ends at byte 80, before plane-name"},
      {"later_field_past_the_end",
       WithLayoutCode(std::string(400, 'x'), 3),
       {"engine-count=4", "description:fs5.0-camel=too far"},
       "the file ends at byte 400, before description:fs5.0-camel"},
      {"layout_moves_it_past",
       WithLayoutCode(std::string(offsets::kEngineCount.at(12) + 1, 'x'), 5),
       {"engine-count=4"},
       "the file ends at byte " + std::to_string(offsets::kEngineCount.at(12) + 1) +
           ", before engine-count"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("SHORT.AIR");
    WriteFile(path, c.bytes);
    std::vector<std::string> words = {"set", path};
    words.insert(words.end(), c.assignments.begin(), c.assignments.end());
    CommandRun run;
    {
      const ScriptedFileCalls counting(Faults{});
      run = RunHere(words);
      EXPECT_EQ(g_calls.writes, 0);
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "veldanor: " + path + ": " + c.reason + "\n");
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
}

// A field that ends exactly at the file's end fits.
TEST(SetPastTheEnd, AFieldEndingAtTheEndIsWritten) {
  TempDir dir;
  const std::string path = dir.file("EXACT.AIR");
  const std::size_t engines = offsets::kEngineCount.at(0);
  std::string bytes = WithLayoutCode(std::string(engines + 2, 'x'), 3);
  WriteFile(path, bytes);
  const CommandRun run = RunHere({"set", path, "engine-count=4"});
  EXPECT_EQ(run.status, 0) << run.err;
  PutWord(bytes, engines, 4);
  EXPECT_EQ(ReadFile(path), bytes);
}

// The real binary under strace, for the faults that the kernel itself gives.
class TracedSet : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(path, original); }

  // Runs `set` on PLANE.AIR under strace with the injection; the log says which calls it
  // tampered with. Skips the test where strace cannot trace.
  CommandRun run(const std::string& injection, const std::vector<std::string>& assignments,
                 std::string& log) {
    std::vector<std::string> words = {"set", path};
    words.insert(words.end(), assignments.begin(), assignments.end());
    const std::optional<TracedRun> traced =
        RunBinaryTraced({"-e", "trace=pwrite64,fsync,close", "-e", "inject=" + injection}, words);
    if (!traced) return {};
    log = traced->log;
    return traced->run;
  }

  TempDir dir;
  std::string path = dir.file("PLANE.AIR");
  std::string original = Plane();
};

TEST_F(TracedSet, AnInjectedWriteErrorPutsTheFirstFieldBack) {
  std::string log;
  const CommandRun result =
      run("pwrite64:error=EIO:when=2", {"engine-count=4", "dry-weight=9000"}, log);
  if (log.empty()) GTEST_SKIP() << "strace cannot trace the program here";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "veldanor: " + path +
                            ": writing dry-weight: Input/output error; the file was put back as "
                            "it was\n");
  EXPECT_EQ(ReadFile(path), original);
  EXPECT_NE(log.find("fsync("), std::string::npos) << log;  // the putting back was flushed
}

TEST_F(TracedSet, ALateErrorFromTheFlushIsNoSuccess) {
  std::string log;
  const CommandRun result = run("fsync:error=EIO:when=1", {"plane-name=Flushed"}, log);
  if (log.empty()) GTEST_SKIP() << "strace cannot trace the program here";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "veldanor: " + path +
                            ": flushing: Input/output error; the file was put back as it was\n");
  EXPECT_EQ(ReadFile(path), original);
}

TEST_F(TracedSet, ASuccessIsFlushedBeforeTheFileIsClosed) {
  std::string log;
  const CommandRun result = run("fsync:retval=0:when=99", {"engine-count=4"}, log);
  if (log.empty()) GTEST_SKIP() << "strace cannot trace the program here";
  EXPECT_EQ(result.status, 0) << result.err;
  // The file's descriptor is the one written to.
  const std::size_t write = log.find("pwrite64(");
  ASSERT_NE(write, std::string::npos) << log;
  const std::string fd = log.substr(write + 9, log.find(',', write) - write - 9);
  const std::size_t flush = log.find("fsync(" + fd + ")", write);
  const std::size_t close = log.find("close(" + fd + ")", flush);
  EXPECT_TRUE(write != std::string::npos && flush != std::string::npos &&
              close != std::string::npos)
      << log;
  EXPECT_EQ(ReadFile(path), AfterSet(original, {"engine-count=4"}));
}

// A signal that comes between the writes waits until all are written and flushed: the command
// then ends by it, with every value in the file, none half.
TEST_F(TracedSet, ASignalBetweenTheWritesTakesEffectOnceAllAreWritten) {
  std::string log;
  const CommandRun result = run("pwrite64:signal=SIGINT:when=1",
                                {"engine-count=4", "plane-name=Held", "dry-weight=9000"}, log);
  if (log.empty()) GTEST_SKIP() << "strace cannot trace the program here";
  EXPECT_EQ(result.status, 128 + SIGINT) << log;
  EXPECT_EQ(ReadFile(path),
            AfterSet(original, {"engine-count=4", "plane-name=Held", "dry-weight=9000"}));
  // Delivered after the flush, not at the first write.
  const std::size_t signal = log.find("--- SIGINT");
  EXPECT_NE(signal, std::string::npos) << log;
  EXPECT_LT(log.find("fsync("), signal) << log;
}

}  // namespace
}  // namespace veldanor::testing
