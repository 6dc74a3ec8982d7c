// dump on a real terminal: each field's bytes in a colour of its own, unless NO_COLOR says
// none; what a pipe gets is checked with the command line's own tests.

#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_support.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

struct ColourCase {
  const char* name;
  std::vector<std::string> environment;
  bool coloured;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class DumpColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(DumpColours, OnATerminal) {
  std::string bytes = testing::WithLayoutCode(std::string(80, '\0'), 3);
  bytes.replace(72, 3, "Jet");
  AircraftDir planes(bytes);
  SessionOptions options;
  options.arguments = {"dump", planes.file().string()};
  options.environment = GetParam().environment;
  options.cols = 100;  // a line with a field's name is wider than 80
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
  const StyledRows cells = session.styled_screen();
  const ScreenRows rows = session.screen();
  std::size_t row = 0;
  while (row < rows.size() && !rows[row].starts_with("00000040")) ++row;
  ASSERT_LT(row, rows.size()) << session.dump();
  ASSERT_EQ(Columns(rows[row]).substr(35, 2), U"4a") << session.dump();
  // The offset is plain; the name's first byte, its glyph and its name in one colour.
  const std::vector<StyledCell>& line = cells[row];
  EXPECT_EQ(line[0].fore, -1);
  const int colour = line[35].fore;
  EXPECT_EQ(colour != -1, GetParam().coloured) << session.dump();
  EXPECT_EQ(line[36].fore, colour);
  EXPECT_EQ(line[69].glyph, "J");
  EXPECT_EQ(line[69].fore, colour);
  EXPECT_EQ(line[80].glyph, "p");  // "plane-name"
  EXPECT_EQ(line[80].fore, colour);
}

INSTANTIATE_TEST_SUITE_P(Environments, DumpColours,
                         ::testing::Values(ColourCase{"coloured", {"-NO_COLOR"}, true},
                                           ColourCase{"no_color_set", {"NO_COLOR=1"}, false},
                                           // An empty NO_COLOR asks for nothing (no-color.org).
                                           ColourCase{"no_color_empty", {"NO_COLOR="}, true}),
                         [](const ::testing::TestParamInfo<ColourCase>& test) {
                           return test.param.name;
                         });

}  // namespace
}  // namespace veldanor::e2e
