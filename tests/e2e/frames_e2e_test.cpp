// The real program in a real terminal at 80 x 25 and at 80 x 24 shows the golden frames of the
// headless suite, glyph for glyph: the start screen, the menu, the name screen and the menu
// again. On 80 x 24 the menu and the name screen stand at different rows of the terminal, so a
// frame that keeps cells of the one before shows here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_support.hpp"
#include "screens/frame_support.hpp"
#include "support/files.hpp"
#include "text/utf8.hpp"

namespace veldanor::e2e {
namespace {

// The glyph rows of a golden frame as tmux gives a pane's text; cells that the golden does not
// compare are taken from the screen.
ScreenPredicate ShowsGolden(const testing::Frame& golden) {
  return [golden](const ScreenRows& rows) {
    if (rows.size() != golden.glyphs.size()) return false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::u32string want = golden.glyphs[r];
      const std::u32string drawn = Columns(rows[r]);
      for (std::size_t c = 0; c < want.size(); ++c)
        if (golden.colours[r][c] == testing::kUncheckedCell) want[c] = drawn.at(c);
      while (!want.empty() && want.back() == U' ') want.pop_back();
      if (text::Utf8(want) != rows[r]) return false;
    }
    return true;
  };
}

testing::Frame Golden(const std::string& form, int rows) {
  return testing::ParseFrame(
      testing::ReadFile(testing::GoldenFramePath(form + ".80x" + std::to_string(rows))));
}

class FramesEndToEnd : public ::testing::TestWithParam<int> {};

TEST_P(FramesEndToEnd, TheTerminalShowsTheGoldenFrames) {
  const int rows = GetParam();
  testing::TempDir dir("veldanor-e2e");
  testing::MakeDemoFiles(dir.path());
  SessionOptions options = StartIn(dir.path());
  options.rows = rows;
  TmuxSession session(options);
  // A grid row's terminal row: on 80 x 24 the start screen and the menu show grid rows 1 to 24.
  const int shift = rows == 25 ? 0 : 1;

  ASSERT_TRUE(session.wait_for(ShowsGolden(Golden("Testform", rows)), "the start screen"));
  session.send_keys({"Down", "Enter"});
  ASSERT_TRUE(session.wait_for(ShowsGolden(Golden("Chpar", rows)), "the menu"));
  session.click(18 - shift, 39);  // Text, the menu's Check9
  ASSERT_TRUE(session.wait_for(ShowsGolden(Golden("text", rows)), "the name screen"));
  // RETURN, the name screen's Command1 (drawn from grid row 0 on both sizes).
  session.click(22, 37);
  ASSERT_TRUE(session.wait_for(ShowsGolden(Golden("ChparAfterText", rows)), "the menu again"));
}

INSTANTIATE_TEST_SUITE_P(BothSizes, FramesEndToEnd, ::testing::Values(25, 24),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "80x" + std::to_string(p.param);
                         });

}  // namespace
}  // namespace veldanor::e2e
