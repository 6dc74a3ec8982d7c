// What the program asks of the terminal and gives back: it refuses a terminal type that cannot
// show its forms before writing anything, turns flow control off while it runs, and leaves
// the cursor on the last line however it ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {
namespace {

// The EXIT button of the start screen.
constexpr int kExitRow = 17, kExitCol = 37;

struct RefusedCase {
  const char* name;
  std::vector<std::string> environment;
  std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedTerminal : public ::testing::TestWithParam<RefusedCase> {};

// The message is all that reaches the terminal: no mode switched, no line drawn.
TEST_P(RefusedTerminal, SaysWhyAndWritesNothingElse) {
  const RefusedCase& c = GetParam();
  PaneRecorder recorder;
  SessionOptions options;
  options.environment = c.environment;
  options.before_program = recorder.before_program();
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 1);
  EXPECT_EQ(recorder.settled(), c.message + "\r\n");
  EXPECT_EQ(session.terminal_mode_after(), session.terminal_mode_before());
}

INSTANTIATE_TEST_SUITE_P(
    Types, RefusedTerminal,
    ::testing::Values(
        RefusedCase{"NoCursorAddressing",
                    {"TERM=dumb"},
                    "veldanor: the terminal type 'dumb' cannot show a full-screen program"},
        RefusedCase{"Unknown", {"TERM=foo"}, "veldanor: unknown terminal type 'foo'"},
        RefusedCase{"Unset", {"-TERM"}, "veldanor: the terminal type is not set (TERM)"}),
    [](const ::testing::TestParamInfo<RefusedCase>& test) { return test.param.name; });

// The input flags of a terminal mode as `stty -g` writes it: the first field, in hex.
tcflag_t InputFlags(const std::string& stty_g) {
  return static_cast<tcflag_t>(std::strtoul(stty_g.c_str(), nullptr, 16));
}

bool HasSetting(const std::string& stty_a, const std::string& setting) {
  const std::string spaced = " " + stty_a + " ";
  return spaced.find(" " + setting + " ") != std::string::npos ||
         spaced.find(" " + setting + "\n") != std::string::npos;
}

struct WayOut {
  const char* name;
  void (*end)(TmuxSession&);
  int status;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class FlowControl : public ::testing::TestWithParam<WayOut> {};

// With flow control on, Ctrl+S would stop the display while the keys still reached the file.
TEST_P(FlowControl, IsOffWhileTheFormsRunAndBackAfterwards) {
  const WayOut& way = GetParam();
  SessionOptions options;
  options.before_program = "stty ixon ixoff";
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const std::string running = session.terminal_settings_now();
  EXPECT_TRUE(HasSetting(running, "-ixon")) << running;
  EXPECT_TRUE(HasSetting(running, "-ixoff")) << running;

  // Ctrl+S is no key: the next key still shows its effect (the focus moves to KBD HELP).
  EXPECT_TRUE(PressAndWait(session, {"C-s", "Tab"}, "the focus to move after Ctrl+S"));

  way.end(session);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), way.status);
  const tcflag_t after = InputFlags(session.terminal_mode_after());
  EXPECT_EQ(after & IXON, IXON) << session.terminal_mode_after();
  EXPECT_EQ(after & IXOFF, IXOFF) << session.terminal_mode_after();
}

const WayOut kWaysOut[] = {
    {"Exit", [](TmuxSession& session) { session.click(kExitRow, kExitCol); }, 0},
    {"CtrlC", [](TmuxSession& session) { session.send_keys({"C-c"}); }, 130},
    {"Terminate", [](TmuxSession& session) { ASSERT_TRUE(session.send_signal(SIGTERM)); }, 143},
    {"HangUp", [](TmuxSession& session) { ASSERT_TRUE(session.send_signal(SIGHUP)); }, 129},
};

INSTANTIATE_TEST_SUITE_P(WaysOut, FlowControl, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& test) {
                           return test.param.name;
                         });

class LastLine : public ::testing::TestWithParam<WayOut> {};

// A terminal without an alternate screen keeps what the forms drew: the shell's prompt must come
// below it, on the last line, however the program ends. The terminal grows first, so the line is
// that of its size at the end: by one row and column, which leaves the grid at the top left,
// where EXIT is clicked.
TEST_P(LastLine, TheCursorEndsOnTheLastLineOfATerminalWithoutAlternateScreen) {
  const WayOut& way = GetParam();
  SessionOptions options;
  // The console's mouse library, which curses loads for this type, keeps a few bytes to the
  // end: a leak report would take the place of EXIT's status.
  options.environment = {"TERM=linux", SanitizerOptionsWithoutLeakCheck()};
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  ASSERT_FALSE(session.modes().alternate_screen);
  session.resize(81, 26);
  // A key that shows its effect makes sure that the program has seen the new size.
  ASSERT_TRUE(PressAndWait(session, {"Tab"}, "the focus to move"));

  way.end(session);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), way.status);
  const PaneModes modes = session.modes();
  EXPECT_EQ(modes.cursor_row, 25) << session.dump();
  EXPECT_EQ(modes.cursor_col, 0) << session.dump();
}

INSTANTIATE_TEST_SUITE_P(WaysOut, LastLine, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& test) {
                           return test.param.name;
                         });

}  // namespace
}  // namespace veldanor::e2e
