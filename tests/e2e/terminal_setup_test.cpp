// What the program asks of the terminal: it refuses a terminal type that cannot show its forms
// before writing anything.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {
namespace {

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

}  // namespace
}  // namespace veldanor::e2e
