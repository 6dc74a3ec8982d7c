// Frames on terminals whose locale is not UTF-8: they come from the terminal's own line-drawing
// set and not one byte above 0x7F is written. In every drawing mode the focused control stays
// visible, though the line-drawing set has no double lines.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {
namespace {

constexpr int kExitRow = 17, kExitCol = 37;

// The start screen's frame, rows 4 to 20 and columns 8 to 70, and its two lists, rows 8 to 18:
// the directory list Dir1 in columns 10 to 26, the file list File1, which has the focus first,
// in columns 52 to 68.
struct Place {
  int row, col;
};
constexpr Place kDirListFrame[] = {{8, 10}, {8, 11}, {12, 10}, {12, 26}, {18, 20}, {18, 26}};
constexpr Place kFileListFrame[] = {{8, 52}, {8, 53}, {12, 52}, {12, 68}, {18, 60}, {18, 68}};

struct LineDrawingCase {
  const char* name;
  const char* term;
  std::vector<std::string> locale;  // entries for the environment
  std::string into_set;             // terminfo's smacs and rmacs for the type
  std::string out_of_set;
};

void PrintTo(const LineDrawingCase& c, std::ostream* out) { *out << c.name; }

class LineDrawing : public ::testing::TestWithParam<LineDrawingCase> {};

std::string Around(const std::string& bytes, std::size_t at) {
  const std::size_t from = at > 40 ? at - 40 : 0;
  return bytes.substr(from, 80);
}

TEST_P(LineDrawing, FramesComeFromTheTerminalsSetAndNoByteAbove0x7F) {
  const LineDrawingCase& c = GetParam();
  PaneRecorder recorder;
  SessionOptions options;
  options.environment = c.locale;
  options.environment.push_back(std::string("TERM=") + c.term);
  // For the Linux console curses loads the console's mouse library, which keeps a few bytes
  // to the end: a leak report would take the place of EXIT's status.
  if (std::string_view(c.term) == "linux")
    options.environment.push_back(SanitizerOptionsWithoutLeakCheck());
  options.before_program = recorder.before_program();
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(session.wait_for(kStartCaption));

  // As the terminal took them: the corners and lines of the set, the double frame of the start
  // screen and of the focused file list drawn with single lines.
  const StyledRows rows = session.styled_screen();
  ASSERT_GT(rows.size(), 20u);
  const struct {
    Place place;
    const char* letter;
  } frame[] = {
      {{4, 8}, "l"},   {{4, 9}, "q"},  {{4, 70}, "k"},  {{5, 8}, "x"},  {{20, 8}, "m"},
      {{20, 70}, "j"}, {{8, 10}, "l"}, {{18, 26}, "j"}, {{8, 52}, "l"}, {{18, 68}, "j"},
  };
  for (const auto& [place, letter] : frame) {
    const StyledCell& cell = rows[place.row][place.col];
    EXPECT_EQ(cell.glyph, letter) << "row " << place.row << " col " << place.col << "\n"
                                  << session.dump();
    EXPECT_TRUE(cell.line_drawing) << "row " << place.row << " col " << place.col;
  }
  // Text stays text.
  EXPECT_FALSE(rows[4][33].line_drawing);

  ASSERT_TRUE(PressAndWait(session, {"Tab"}, "the focus to move"));
  session.click(kExitRow, kExitCol);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  const std::string output = recorder.settled();
  for (std::size_t i = 0; i < output.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(output[i]), 0x80)
        << "byte " << i << " of " << output.size() << ": \"" << Around(output, i) << "\"";
  }
  const std::size_t into = output.rfind(c.into_set);
  ASSERT_NE(into, std::string::npos) << "the line-drawing set is never used";
  const std::size_t out = output.rfind(c.out_of_set);
  EXPECT_TRUE(out != std::string::npos && out > into) << "the terminal is left in the set";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, LineDrawing,
    ::testing::Values(
        LineDrawingCase{"XtermInTheCLocale", "xterm-256color", {"LC_ALL=C"}, "\033(0", "\033(B"},
        LineDrawingCase{"TmuxInThePosixLocale", "tmux-256color", {"LC_ALL=POSIX"}, "\016", "\017"},
        // No locale set at all is the C locale.
        LineDrawingCase{"ScreenWithoutAnyLocale", "screen", {"-LC_CTYPE", "-LANG"}, "\016", "\017"},
        LineDrawingCase{"LinuxConsoleInTheCLocale", "linux", {"LC_CTYPE=C"}, "\016", "\017"}),
    [](const ::testing::TestParamInfo<LineDrawingCase>& test) { return test.param.name; });

struct FocusCase {
  const char* name;
  std::vector<std::string> environment;
  bool marked;  // whether the focused frame differs from the others by more than its lines
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

// A cell's colours and attributes, without its glyph.
StyledCell Look(StyledCell cell) {
  cell.glyph.clear();
  cell.line_drawing = false;
  return cell;
}

::testing::AssertionResult FramesLookAlike(const StyledRows& rows) {
  for (std::size_t i = 0; i < std::size(kFileListFrame); ++i) {
    const Place file = kFileListFrame[i], dir = kDirListFrame[i];
    const StyledCell& focused = rows[file.row][file.col];
    const StyledCell& other = rows[dir.row][dir.col];
    if (!(Look(focused) == Look(other)))
      return ::testing::AssertionFailure()
             << "row " << file.row << " col " << file.col << " reverse " << focused.reverse
             << " bold " << focused.bold << " colours " << focused.fore << "/" << focused.back
             << "; the other list's frame: reverse " << other.reverse << " bold " << other.bold
             << " colours " << other.fore << "/" << other.back;
  }
  return ::testing::AssertionSuccess();
}

class FocusMark : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusMark, TheFocusedListStandsOutWhereItsLinesCannotShowIt) {
  const FocusCase& c = GetParam();
  SessionOptions options;
  options.environment = c.environment;
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(kStartCaption));
  const StyledRows focused = session.styled_screen();
  ASSERT_GT(focused.size(), 20u);
  if (c.marked) {
    for (std::size_t i = 0; i < std::size(kFileListFrame); ++i) {
      const Place file = kFileListFrame[i], dir = kDirListFrame[i];
      EXPECT_NE(focused[file.row][file.col].reverse, focused[dir.row][dir.col].reverse)
          << "row " << file.row << " col " << file.col << "\n"
          << session.dump();
    }
  } else {
    // The described look: the double line alone tells the focused list.
    EXPECT_TRUE(FramesLookAlike(focused)) << session.dump();
  }

  // Once the focus has gone on to KBD HELP, the file list looks like the other list again.
  ASSERT_TRUE(PressAndWait(session, {"Tab"}, "the focus to move"));
  EXPECT_TRUE(FramesLookAlike(session.styled_screen())) << session.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FocusMark,
    ::testing::Values(FocusCase{"ColourUnicode", {}, false},
                      FocusCase{"NoColourUnicode", {"NO_COLOR=1"}, true},
                      FocusCase{"ColourLineDrawingSet", {"LC_ALL=C"}, true},
                      FocusCase{"EightColoursLineDrawingSet", {"LC_ALL=C", "TERM=screen"}, true},
                      FocusCase{"NoColourLineDrawingSet", {"LC_ALL=C", "NO_COLOR=1"}, true}),
    [](const ::testing::TestParamInfo<FocusCase>& test) { return test.param.name; });

}  // namespace
}  // namespace veldanor::e2e
