// Faults under the real program: writes that the operating system refuses (made to fail by a
// tracer, by a file turned immutable under the program, by a full disk) end the program
// through the failure report with the terminal restored and the file holding exactly the
// edits made before the fault; and SIGKILL, which leaves no chance to save anything, loses
// none of the values that the labels showed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

namespace fs = std::filesystem;
namespace offsets = veldanor::testing::offsets;
using veldanor::testing::PutWord;
using veldanor::testing::WordAt;

constexpr std::string_view kStdout = "stdout.txt";

std::size_t ShiftFor(int layout_code) {
  return offsets::ShiftFor(static_cast<std::int16_t>(layout_code));
}

// Where a word field lies in a file of the layout; a pair's both words.
std::vector<std::size_t> WordOffsets(const offsets::Field& field, int layout_code) {
  const std::size_t shift = ShiftFor(layout_code);
  if (field.kind == offsets::Kind::Pair) return {field.at(shift), field.second_at(shift)};
  return {field.at(shift)};
}

// An aircraft file of random bytes in a directory of the test's own, with the plane's name as
// plain text, so that overtyping it is easy to follow.
class PlaneDirectory : public AircraftDir {
 public:
  PlaneDirectory(int layout_code, std::size_t size, std::uint32_t seed)
      : AircraftDir(Bytes(layout_code, size, seed), "veldanor-faults"), layout_code_(layout_code) {}
  int layout_code() const { return layout_code_; }

 private:
  static std::string Bytes(int layout_code, std::size_t size, std::uint32_t seed) {
    std::string bytes = veldanor::testing::RandomBytes(size, seed);
    if (size >= 6)
      bytes = veldanor::testing::WithLayoutCode(bytes, static_cast<std::int16_t>(layout_code));
    const std::size_t name = offsets::kPlaneName.at(ShiftFor(layout_code));
    if (size >= name + 30) {
      std::string text = "Plane Name";
      text.resize(30, '\0');
      bytes.replace(name, 30, text);
    }
    return bytes;
  }
  int layout_code_;
};

// The failure report as standard output holds it when it is a file.
::testing::AssertionResult ReportIs(const fs::path& out, const std::string& message,
                                    const std::string& module) {
  const std::string text = veldanor::testing::ReadFile(out.string());
  std::string padded = module;
  padded.resize(8, ' ');
  const std::regex expected("\r\n" + message + " in module " + padded +
                            " at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  if (std::regex_match(text, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "standard output holds \"" << text << "\", not the report \"" << message
         << " in module " << padded << " at address ...\"";
}

ScreenPredicate LabelShows(int row, int col, int value) {
  return [=](const ScreenRows& rows) { return LabelNumber(rows, row, col) == value; };
}

// One keystroke's worth of editing and what it leaves on the screen and in the file.
struct Edit {
  std::vector<std::string> keys;  // pressed first (Tab to the next box, Insert)
  std::string text;               // then typed
  ScreenPredicate shown;          // once the edit has been made
  std::function<void(std::string& file)> apply;
  std::string what;
};

// A screen reached from the menu, and four edits on it: one before the tracer holds the
// program, two that it lets through, and one whose write fails, typed with one more key.
struct Route {
  std::string module;
  int choice_row, choice_col;  // its menu choice
  std::string shown;           // on the screen once it is up
  int writes_per_edit;         // pwrite64 calls for one changed box text
  std::function<std::vector<Edit>(int layout_code)> edits;
};

Edit ValueEdit(std::vector<std::string> keys, std::string text, int label_row, int label_col,
               const offsets::Field& field, int value, int layout_code) {
  return Edit{std::move(keys), std::move(text), LabelShows(label_row, label_col, value),
              [field, value, layout_code](std::string& file) {
                for (const std::size_t offset : WordOffsets(field, layout_code))
                  PutWord(file, offset, static_cast<std::int16_t>(value));
              },
              std::string(field.name) + " showing " + std::to_string(value)};
}

// Screen places: the value screens and the menu stand at row 4, column 8, their insides one
// further; the name and reference screen fills the whole screen.
Route EngsRoute() {
  return {"ENGS", 6, 12, "Number of Engines", 1, [](int code) {
            return std::vector<Edit>{
                ValueEdit({}, "3", 9, 43, offsets::kEngineCount, 3, code),
                ValueEdit({"Tab"}, "1", 15, 43, offsets::kOverspeedWarning, 1, code),
                ValueEdit({}, "2", 15, 43, offsets::kOverspeedWarning, 12, code),
                ValueEdit({}, "79", 15, 43, offsets::kOverspeedWarning, 1279, code),
            };
          }};
}

Route AcprRoute() {
  return {"ACPR", 6, 47, "Landing Gear:", 1, [](int code) {
            return std::vector<Edit>{
                ValueEdit({}, "9", 6, 42, offsets::kGearType, 9, code),
                ValueEdit({"Tab"}, "4", 10, 42, offsets::kDryWeight, 4, code),
                ValueEdit({"Tab"}, "5", 14, 42, offsets::kWingArea, 5, code),
                ValueEdit({}, "67", 14, 42, offsets::kWingArea, 567, code),
            };
          }};
}

// Each keystroke writes both words of a pair: the fault hits the first of the next pair.
Route FuelRoute() {
  return {"FUEL", 15, 12, "Main Tanks:", 2, [](int code) {
            return std::vector<Edit>{
                ValueEdit({}, "6", 8, 42, offsets::kMainTankCapacity, 6, code),
                ValueEdit({"Tab"}, "8", 16, 42, offsets::kAuxTankCapacity, 8, code),
                ValueEdit({}, "1", 16, 42, offsets::kAuxTankCapacity, 81, code),
                ValueEdit({}, "23", 16, 42, offsets::kAuxTankCapacity, 8123, code),
            };
          }};
}

// The name box at row 3, column 30, overtyped from its start; the file holds all 30 bytes of
// the name, so a keystroke is one write.
Route TextRoute() {
  return {"TEXT", 18, 30, std::string(kTextCaption), 1, [](int code) {
            const std::size_t name = offsets::kPlaneName.at(ShiftFor(code));
            auto overtyped = [name](std::string typed, std::size_t at) {
              return [typed, name, at](std::string& file) { file.replace(name + at, 1, typed); };
            };
            auto shows = [](std::string text) {
              return [text](const ScreenRows& rows) { return CellsAt(rows, 3, 30, 10) == text; };
            };
            return std::vector<Edit>{
                {{"IC"}, "A", shows("Alane Name"), overtyped("A", 0), "the name overtyped with A"},
                {{}, "B", shows("ABane Name"), overtyped("B", 1), "the name overtyped with AB"},
                {{}, "C", shows("ABCne Name"), overtyped("C", 2), "the name overtyped with ABC"},
                {{}, "DE", shows("ABCDE Name"), overtyped("D", 3), "the name overtyped with ABCD"},
            };
          }};
}

struct WriteFaultCase {
  const char* name;
  const char* error;    // as strace names it
  const char* message;  // the report's
  std::function<Route()> route;
};

void PrintTo(const WriteFaultCase& c, std::ostream* out) { *out << c.name; }

class WriteFault : public ::testing::TestWithParam<WriteFaultCase> {};

// The tracer attaches after the first edit, lets the writes of the second and third through
// and fails the first write of the fourth; what is typed at once after that must never be
// written, nor any write attempted after the failed one.
TEST_P(WriteFault, EndsWithTheReportAndKeepsEveryEditBeforeIt) {
  const WriteFaultCase& c = GetParam();
  const Route route = c.route();
  PlaneDirectory plane(5, 2048, 1994);
  const std::vector<Edit> edits = route.edits(plane.layout_code());
  ASSERT_EQ(edits.size(), 4u);

  PaneRecorder recorder;
  SessionOptions options = StartIn(plane.path());
  options.stdout_to = kStdout;
  options.environment = {SanitizerOptionsUnderTrace()};
  options.before_program = recorder.before_program();
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(OpenTheFile(session));
  session.click(route.choice_row, route.choice_col);
  ASSERT_TRUE(session.wait_for(route.shown));

  std::string expected = plane.original();
  auto make = [&](const Edit& edit) {
    if (!edit.keys.empty()) session.send_keys(edit.keys);
    session.send_text(edit.text);
    const ::testing::AssertionResult shown = session.wait_for(edit.shown, edit.what);
    if (shown) edit.apply(expected);
    return shown;
  };
  ASSERT_TRUE(make(edits[0]));

  WriteFaultInjector injector(session.program_pid(), c.error, 2 * route.writes_per_edit + 1);
  const ::testing::AssertionResult attached = injector.attached();
  if (!attached && injector.refused()) GTEST_SKIP() << "no ptrace here: " << attached.message();
  ASSERT_TRUE(attached);
  ASSERT_TRUE(make(edits[1]));
  ASSERT_TRUE(make(edits[2]));
  if (!edits[3].keys.empty()) session.send_keys(edits[3].keys);
  session.send_text(edits[3].text);

  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 255);
  EXPECT_TRUE(ReportIs(plane.path() / kStdout, c.message, route.module));
  EXPECT_TRUE(TerminalRestoredAfter(session, recorder.settled()));
  EXPECT_TRUE(SameBytes(expected, plane.now()));

  // The writes the tracer saw: those of the second and third edits, then the failed one, and
  // no more.
  const std::string log = injector.finished_log();
  std::size_t writes = 0, injected = 0;
  for (std::size_t at = 0; (at = log.find("pwrite64(", at)) != std::string::npos; ++at) ++writes;
  for (std::size_t at = 0; (at = log.find("(INJECTED)", at)) != std::string::npos; ++at) ++injected;
  EXPECT_EQ(writes, static_cast<std::size_t>(2 * route.writes_per_edit + 1)) << log;
  EXPECT_EQ(injected, 1u) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, WriteFault,
    ::testing::Values(
        WriteFaultCase{"NoSpaceOnEngs", "ENOSPC", "Disk full", EngsRoute},
        WriteFaultCase{"QuotaOnFuel", "EDQUOT", "Disk full", FuelRoute},
        WriteFaultCase{"InputOutputOnAcpr", "EIO", "Device I/O error", AcprRoute},
        WriteFaultCase{"AccessOnText", "EACCES", "Path/File access error", TextRoute},
        WriteFaultCase{"NotPermittedOnEngs", "EPERM", "Path/File access error", EngsRoute},
        WriteFaultCase{"LockConflictOnAcpr", "EAGAIN", "Permission denied", AcprRoute}),
    [](const ::testing::TestParamInfo<WriteFaultCase>& test) { return test.param.name; });

// A write that a signal interrupts before any byte went out is made again: no failure.
TEST(InterruptedWrite, IsMadeAgainAndTheProgramGoesOn) {
  PlaneDirectory plane(4, 2048, 31);
  SessionOptions options = StartIn(plane.path());
  options.stdout_to = kStdout;
  options.environment = {SanitizerOptionsUnderTrace()};
  TmuxSession session(options);
  ASSERT_TRUE(OpenTheFile(session));
  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for("Number of Engines"));

  WriteFaultInjector injector(session.program_pid(), "EINTR", 1);
  const ::testing::AssertionResult attached = injector.attached();
  if (!attached && injector.refused()) GTEST_SKIP() << "no ptrace here: " << attached.message();
  ASSERT_TRUE(attached);
  session.send_text("7");
  ASSERT_TRUE(session.wait_for(LabelShows(9, 43, 7), "EngineCount showing 7"));
  session.click(17, 59);  // EXIT, Command2 at (11, 46)
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_EQ(veldanor::testing::ReadFile((plane.path() / kStdout).string()), "");

  std::string expected = plane.original();
  PutWord(expected, offsets::kEngineCount.at(offsets::kLayout4.shift), 7);
  EXPECT_TRUE(SameBytes(expected, plane.now()));
  const std::string log = injector.finished_log();
  std::size_t writes = 0;
  for (std::size_t at = 0; (at = log.find("pwrite64(", at)) != std::string::npos; ++at) ++writes;
  EXPECT_EQ(writes, 2u) << "the interrupted write, then the same again\n" << log;
}

TEST(FileFault, AFileMadeImmutableUnderTheProgramEndsTheNextWrite) {
  PlaneDirectory plane(4, 2048, 7);
  PaneRecorder recorder;
  SessionOptions options = StartIn(plane.path());
  options.stdout_to = kStdout;
  options.before_program = recorder.before_program();
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(OpenTheFile(session));
  session.send_keys({"Space"});  // the menu's first choice: Engines and Speed
  ASSERT_TRUE(session.wait_for("Number of Engines"));
  session.send_text("5");
  ASSERT_TRUE(session.wait_for(LabelShows(9, 43, 5), "EngineCount showing 5"));

  // Set while the program holds the file open for writing, the flag refuses every further
  // write through that handle.
  veldanor::testing::ImmutableFlag immutable(plane.file());
  if (const int error = immutable.set(); error != 0)
    GTEST_SKIP() << "the immutable flag cannot be set here: " << std::strerror(error);
  session.send_text("6");
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 255);
  EXPECT_TRUE(ReportIs(plane.path() / kStdout, "Path/File access error", "ENGS"));
  EXPECT_TRUE(TerminalRestoredAfter(session, recorder.settled()));
  std::string expected = plane.original();
  PutWord(expected, offsets::kEngineCount.at(offsets::kLayout4.shift), 5);
  EXPECT_TRUE(SameBytes(expected, plane.now()));
}

// A small tmpfs, filled up, in a mount namespace of this test's own. A file holding any
// byte already has its first page, which every field lies in; an empty file has none, so its
// first write needs room that the disk no longer has.
class FullDisk {
 public:
  FullDisk() : mount_point_("veldanor-full") {
    if (::unshare(CLONE_NEWNS) != 0) {
      problem_ = std::string("no mount namespace: ") + std::strerror(errno);
      return;
    }
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    if (::mount("tmpfs", mount_point_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0755") != 0) {
      problem_ = std::string("no tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(mount_point_.path().c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const std::string& problem() const { return problem_; }
  fs::path path() const { return mount_point_.path(); }

  // Fills every byte left; true when the disk is full.
  bool fill() {
    const int fd = ::open((path() / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    std::size_t want = block.size();
    for (;;) {
      const ssize_t written = ::write(fd, block.data(), want);
      if (written > 0) continue;
      if (written < 0 && errno == ENOSPC && want > 1) {
        want /= 2;
        continue;
      }
      break;
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }

 private:
  veldanor::testing::TempDir mount_point_;
  std::string problem_;
  bool mounted_ = false;
};

TEST(FileFault, AFullDiskEndsTheFirstWriteIntoAnEmptyFileWithDiskFull) {
  FullDisk disk;
  if (!disk.problem().empty()) GTEST_SKIP() << disk.problem();
  veldanor::testing::WriteFile((disk.path() / "TEST.AIR").string(), "");
  ASSERT_TRUE(disk.fill());
  // The report goes where there is room.
  const veldanor::testing::TempDir elsewhere;
  PaneRecorder recorder;
  SessionOptions options = StartIn(disk.path());
  options.stdout_to = elsewhere.file(kStdout);
  options.before_program = recorder.before_program();
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(OpenTheFile(session));
  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for("Number of Engines"));
  ASSERT_TRUE(session.wait_for(LabelShows(9, 43, 0), "EngineCount of the empty file"));
  session.send_text("2");
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 255);
  EXPECT_TRUE(ReportIs(elsewhere.file(kStdout), "Disk full", "ENGS"));
  EXPECT_TRUE(TerminalRestoredAfter(session, recorder.settled()));
  EXPECT_EQ(fs::file_size(disk.path() / "TEST.AIR"), 0u);
}

// Every write into the file fails under a file size limit: the first digit typed on the
// engines screen ends the program with the failure's status and the file as it was.
struct LimitCase {
  const char* name;
  std::string shell;  // run before the program, after the recorder's setup
  bool report_read;   // whether standard output's reader keeps what it gets in kStdout
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, EndsTheFirstEditWithTheFailuresStatusAndTheTerminalBack) {
  const LimitCase& c = GetParam();
  PlaneDirectory plane(4, 2048, 4343);
  PaneRecorder recorder;
  SessionOptions options = StartIn(plane.path());
  options.before_program = recorder.before_program() + "; " + c.shell;
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(OpenTheFile(session));
  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for("Number of Engines"));
  session.send_text("2");
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 255);
  EXPECT_TRUE(TerminalRestoredAfter(session, recorder.settled()));
  EXPECT_TRUE(SameBytes(plane.original(), plane.now()));
  if (!c.report_read) return;
  // The reader has written what it got once the pipe closed.
  for (int i = 0; i < 100 && !ReportIs(plane.path() / kStdout, "Disk full", "ENGS"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(ReportIs(plane.path() / kStdout, "Disk full", "ENGS"));
}

INSTANTIATE_TEST_SUITE_P(
    FileFault, FileSizeLimit,
    ::testing::Values(
        // Standard output a pipe whose reader has gone: the report cannot be written, and the
        // way out is the failure's all the same.
        LimitCase{"AReportThatNoOneReads",
                  "ulimit -f 0; trap '' XFSZ; mkfifo report.pipe && "
                  "{ (exec 3<report.pipe) & } && exec >report.pipe",
                  false},
        // No shell trap ignores SIGXFSZ: the limit is a failed write, "Disk full" in the module
        // that wrote, not death by the signal with the terminal left in the forms' modes. The
        // report's reader starts before the limit, which would stop its writes too.
        LimitCase{"WithoutATrapIsDiskFull",
                  "mkfifo report.pipe && { cat report.pipe >" + std::string(kStdout) +
                      " & } && ulimit -f 0 && exec >report.pipe",
                  true}),
    [](const ::testing::TestParamInfo<LimitCase>& test) { return std::string(test.param.name); });

// A value typed into a box and shown by its label, with where the label stands.
struct ShownValue {
  offsets::Field field;
  int label_row, label_col;
  std::vector<std::string> keys;
  std::string text;
  int value;
};

TEST(KillNine, LeavesEveryValueThatALabelShowedInTheFile) {
  PlaneDirectory plane(3, 2048, 4242);
  SessionOptions options = StartIn(plane.path());
  options.stdout_to = kStdout;
  TmuxSession session(options);
  ASSERT_TRUE(OpenTheFile(session));

  struct Visit {
    int choice_row, choice_col;
    std::string shown;
    std::vector<ShownValue> values;
  };
  const std::vector<Visit> visits = {
      {6,
       12,
       "Number of Engines",
       {{offsets::kEngineCount, 9, 43, {}, "12", 12},
        // A lone "-" is a key of its own: tmux would take "-345" for its options.
        {offsets::kOverspeedWarning, 15, 43, {"Tab", "-"}, "345", -345}}},
      {6,
       47,
       "Landing Gear:",
       {{offsets::kGearType, 6, 42, {}, "256", 256},
        {offsets::kDryWeight, 10, 42, {"Tab"}, "9000", 9000},
        {offsets::kWingArea, 14, 42, {"Tab"}, "&H7F", 127},
        {offsets::kCrashResistance, 18, 42, {"Tab"}, "8", 8}}},
      {15,
       12,
       "Main Tanks:",
       {{offsets::kMainTankCapacity, 8, 42, {}, "40", 40},
        {offsets::kAuxTankCapacity, 16, 42, {"Tab", "-"}, "7", -7}}},
  };
  struct Seen {
    offsets::Field field;
    int value;
  };
  std::vector<Seen> seen;
  for (std::size_t v = 0; v < visits.size(); ++v) {
    const Visit& visit = visits[v];
    if (v > 0) {
      session.click(7, 59);  // RETURN
      ASSERT_TRUE(session.wait_for(
          [&visits, v](const ScreenRows& rows) {
            for (const auto& row : rows)
              if (row.find(visits[v - 1].shown) != std::string::npos) return false;
            return true;
          },
          "the menu in front again"));
    }
    session.click(visit.choice_row, visit.choice_col);
    ASSERT_TRUE(session.wait_for(visit.shown));
    for (const ShownValue& shown : visit.values) {
      if (!shown.keys.empty()) session.send_keys(shown.keys);
      session.send_text(shown.text);
      ASSERT_TRUE(session.wait_for(LabelShows(shown.label_row, shown.label_col, shown.value),
                                   std::string(shown.field.name) + " showing " + shown.text));
    }
    // What the labels show now, read off the screen.
    const ScreenRows rows = session.screen();
    for (const ShownValue& shown : visit.values) {
      const std::optional<int> label = LabelNumber(rows, shown.label_row, shown.label_col);
      ASSERT_TRUE(label.has_value()) << shown.field.name << "\n" << session.dump();
      seen.push_back({shown.field, *label});
    }
  }

  ASSERT_TRUE(session.send_signal(SIGKILL));
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 128 + SIGKILL);

  const std::string written = plane.now();
  std::string expected = plane.original();
  for (const Seen& s : seen) {
    for (const std::size_t offset : WordOffsets(s.field, plane.layout_code())) {
      EXPECT_EQ(WordAt(written, offset), s.value) << s.field.name << " at " << offset;
      PutWord(expected, offset, static_cast<std::int16_t>(s.value));
    }
  }
  EXPECT_TRUE(SameBytes(expected, written)) << "no byte besides the shown values changed";
}

}  // namespace
}  // namespace veldanor::e2e
