// How the program asks the terminal for its Alt key: never meta mode (terminfo's smm, which
// makes xterm set the eighth bit, so that Alt+Backspace arrives as "ÿ"), but Alt and Meta as
// ESC before the key (modes 1036 and 1039), the terminal's own setting saved first and given
// back on every way out, once for each time it was saved. Read from every byte that the
// program writes to its pane, as an xterm would get them.

#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {
namespace {

constexpr std::string_view kSave = "\033[?1036;1039s";
constexpr std::string_view kOn = "\033[?1036;1039h";
constexpr std::string_view kRestore = "\033[?1036;1039r";

// The saves ('s'), switches on ('h') and restores ('r') in the order written.
std::string AltModeSteps(std::string_view output) {
  std::string steps;
  for (std::size_t at = 0; (at = output.find("\033[?1036;1039", at)) != std::string_view::npos;) {
    at += 12;
    if (at < output.size()) steps += output[at];
  }
  return steps;
}

struct WayOut {
  const char* name;
  bool job_control;
  void (*leave)(TmuxSession& session);
  int status;
  int saves;  // how often the forms took the terminal
};
void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

void ClickExit(TmuxSession& session) {
  session.send_keys({"Tab", "Tab", "Tab", "Enter"});  // from File1 over KBD HELP and COPY FILES
}

void Terminate(TmuxSession& session) { ASSERT_TRUE(session.send_signal(SIGTERM)); }

void StopResumeAndExit(TmuxSession& session) {
  session.send_keys({"C-z"});
  ASSERT_TRUE(
      session.wait_for([&session](const ScreenRows&) { return session.times_stopped() > 0; },
                       "the program stopped"));
  ASSERT_TRUE(session.wait_for(kStartCaption));
  ClickExit(session);
}

class AltModes : public ::testing::TestWithParam<WayOut> {};

TEST_P(AltModes, AreAskedForAsEscAndGivenBackOnTheWayOut) {
  const WayOut& c = GetParam();
  PaneRecorder recorder;
  SessionOptions options;
  // xterm's entry has smm, which meta mode would send.
  options.environment = {"TERM=xterm"};
  options.job_control = c.job_control;
  options.before_program = recorder.before_program();
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(session.wait_for(kStartCaption));
  c.leave(session);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), c.status);

  const std::string output = recorder.settled();
  EXPECT_EQ(output.find("\033[?1034h"), std::string::npos) << "meta mode switched on";
  EXPECT_EQ(output.find("\033[?1034l"), std::string::npos) << "meta mode switched off";
  std::string expected;
  for (int i = 0; i < c.saves; ++i) expected += "shr";
  EXPECT_EQ(AltModeSteps(output), expected);
  EXPECT_NE(output.find(std::string(kSave) + std::string(kOn)), std::string::npos);
  EXPECT_EQ(output.rfind(kRestore) > output.rfind(kOn), true) << "given back last";
}

INSTANTIATE_TEST_SUITE_P(Ways, AltModes,
                         ::testing::Values(WayOut{"Exit", false, ClickExit, 0, 1},
                                           WayOut{"Terminate", false, Terminate, 143, 1},
                                           WayOut{"StopAndResume", true, StopResumeAndExit, 0, 2}),
                         [](const ::testing::TestParamInfo<WayOut>& test) {
                           return test.param.name;
                         });

}  // namespace
}  // namespace veldanor::e2e
