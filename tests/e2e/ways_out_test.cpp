// The ways the program ends on a real terminal, each leaving it as it was: the EXIT button,
// by mouse and by keyboard, and the signals that end or crash it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {
namespace {

// The start screen's inside begins at row 5, column 9; its EXIT button Command1 stands at
// row 11, column 26 of it, 3 x 8.
constexpr int kExitButtonRow = 5 + 11 + 1;
constexpr int kExitButtonCol = 9 + 26 + 4;

::testing::AssertionResult TerminalRestored(const TmuxSession& session) {
  const PaneModes modes = session.modes();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  bool failed = false;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      failure << what << "; ";
      failed = true;
    }
  };
  check(!modes.alternate_screen, "still on the alternate screen");
  check(modes.cursor_visible, "cursor hidden");
  check(!modes.mouse_reporting, "mouse reporting on");
  check(!modes.sgr_mouse, "SGR mouse reporting on");
  check(!modes.application_cursor_keys, "keypad in application mode");
  check(!session.terminal_mode_before().empty(), "no terminal mode from before");
  check(session.terminal_mode_after() == session.terminal_mode_before(),
        "terminal mode not restored");
  for (const auto& row : session.screen()) {
    check(row.find(kStartCaption) == std::string::npos, "forms still on the screen");
  }
  if (failed) return failure << "\n" << session.dump();
  return ::testing::AssertionSuccess();
}

TEST(WaysOut, ExitButtonClickedEndsWithZero) {
  TmuxSession session;
  ASSERT_TRUE(session.wait_for(kStartCaption));
  EXPECT_TRUE(session.modes().mouse_reporting);
  session.click(kExitButtonRow, kExitButtonCol);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_TRUE(TerminalRestored(session));
}

TEST(WaysOut, ExitButtonReachedByTabEndsWithZero) {
  SessionOptions options;
  options.stdout_to = "stdout.txt";
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  // From File1 (TabIndex 0) over KBD HELP and COPY FILES to EXIT.
  session.send_keys({"Tab", "Tab", "Tab", "Enter"});
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_TRUE(TerminalRestored(session));
  EXPECT_EQ(std::filesystem::file_size(session.working_directory() / "stdout.txt"), 0u)
      << "the normal end writes nothing";
}

// A write that fails ends the program through the failure report: the forms go first, so
// that the report stands on the plain console, and a key ends it with 255. The prompt reads
// the key in raw mode, switched on before the prompt shows: Ctrl+C and Ctrl+Z are keys there
// like any other, and the report stays whole above the cursor, where the shell's prompt comes
// next.
struct PromptKey {
  const char* name;
  const char* key;  // as tmux names it
};
inline void PrintTo(const PromptKey& c, std::ostream* os) { *os << c.name; }

class FailureReport : public ::testing::TestWithParam<PromptKey> {};

TEST_P(FailureReport, StandsOnThePlainConsoleUntilAKey) {
  std::string plane(2048, '\0');
  plane[4] = 4;  // LayoutCode
  const AircraftDir directory(plane);

  SessionOptions options = StartIn(directory.path());
  // No file may be written past its start: the first edit fails.
  options.before_program = "ulimit -f 0; trap '' XFSZ";
  options.job_control = true;  // so that a stop by Ctrl+Z would show
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("TEST.AIR"));
  session.send_keys({"Down", "Enter"});  // open it from the file list
  ASSERT_TRUE(session.wait_for("Engines and Speed"));
  session.send_keys({"Space"});  // the menu's first choice
  ASSERT_TRUE(session.wait_for("Number of Engines"));
  session.send_text("4");

  ASSERT_TRUE(session.wait_for("Press any key to return to system"));
  EXPECT_TRUE(session.wait_for("Disk full in module ENGS     at address 0002:"));
  const PaneModes modes = session.modes();
  EXPECT_FALSE(modes.alternate_screen);
  EXPECT_FALSE(modes.mouse_reporting);
  // The terminal reads raw before the prompt shows: the first key pressed once it shows
  // ends the program, Ctrl+C and Ctrl+Z too.
  session.send_keys({GetParam().key});
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 255);
  EXPECT_EQ(session.times_stopped(), 0);
  EXPECT_TRUE(TerminalRestored(session));

  const ScreenRows rows = session.screen();
  int report = -1, prompt = -1;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    if (rows[r].find("Disk full in module ENGS") != std::string::npos) report = r;
    if (rows[r].find("Press any key to return to system") != std::string::npos) prompt = r;
  }
  ASSERT_GE(report, 0) << session.dump();
  ASSERT_GT(prompt, report) << session.dump();
  EXPECT_EQ(session.cursor_row(), prompt + 1) << session.dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, FailureReport,
                         ::testing::Values(PromptKey{"Space", "Space"}, PromptKey{"CtrlC", "C-c"},
                                           PromptKey{"CtrlZ", "C-z"}),
                         [](const ::testing::TestParamInfo<PromptKey>& test) {
                           return test.param.name;
                         });

struct SignalCase {
  const char* name;
  int signal_number;
  int status;  // as the shell reports it
  std::vector<std::string> environment;
};
// Failure messages and test lists name the case, not its bytes.
inline void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalEnd : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalEnd, RestoresTheTerminal) {
  const SignalCase& c = GetParam();
  PaneRecorder recorder;
  SessionOptions options;
  options.environment = c.environment;
  options.before_program = recorder.before_program();
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(session.wait_for(kStartCaption));
  ASSERT_TRUE(session.modes().alternate_screen);
  ASSERT_TRUE(session.send_signal(c.signal_number));
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), c.status);
  EXPECT_TRUE(TerminalRestored(session));
  // And the bytes the program sent last: out of the alternate screen, mouse reporting off.
  EXPECT_TRUE(TerminalRestoredAfter(session, recorder.settled()));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalEnd,
    ::testing::Values(
        SignalCase{"Terminate", SIGTERM, 143, {}}, SignalCase{"Interrupt", SIGINT, 130, {}},
        SignalCase{"HangUp", SIGHUP, 129, {}}, SignalCase{"User1", SIGUSR1, 128 + SIGUSR1, {}},
        SignalCase{"User2", SIGUSR2, 128 + SIGUSR2, {}},
        SignalCase{"Alarm", SIGALRM, 128 + SIGALRM, {}},
        SignalCase{"VirtualAlarm", SIGVTALRM, 128 + SIGVTALRM, {}},
        SignalCase{"Profiling", SIGPROF, 128 + SIGPROF, {}},
        SignalCase{"Power", SIGPWR, 128 + SIGPWR, {}},
        SignalCase{"Poll", SIGPOLL, 128 + SIGPOLL, {}},
        SignalCase{"RealTime", SIGRTMIN + 3, 128 + SIGRTMIN + 3, {}},
        SignalCase{"CpuLimit", SIGXCPU, 128 + SIGXCPU, {}},
        // Crashes die of the signal itself, once the terminal is usable again.
        SignalCase{"Abort", SIGABRT, 128 + SIGABRT, {}},
        SignalCase{"Quit", SIGQUIT, 128 + SIGQUIT, {}},
        // The sanitizer's own report would otherwise end it with status 1.
        SignalCase{"Segfault", SIGSEGV, 128 + SIGSEGV, {"ASAN_OPTIONS=handle_segv=0"}}),
    [](const ::testing::TestParamInfo<SignalCase>& test) { return test.param.name; });

TEST(WaysOut, CtrlCEndsLikeAnInterrupt) {
  TmuxSession session;
  ASSERT_TRUE(session.wait_for(kStartCaption));
  session.send_keys({"C-c"});
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 130);
  EXPECT_TRUE(TerminalRestored(session));
}

}  // namespace
}  // namespace veldanor::e2e
