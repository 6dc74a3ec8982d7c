// Every form of the program as a whole frame, glyphs and colours, reached as a user reaches
// it in a directory of the demo files, compared with its golden frame in tests/screens/frames/
// at 80 x 25 and at 80 x 24. After a deliberate change to a screen, write the goldens anew
// and read the difference before committing it:
//
//   VELDANOR_UPDATE_FRAMES=1 ctest --test-dir build/test -R 'Frames\.'
//
// The README's captures (doc/screens/, tools/capture_screens.sh) are checked against the same
// goldens here, so that they cannot drift from the program.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "screens/frame_support.hpp"
#include "screens/session_support.hpp"
#include "text/utf8.hpp"

namespace veldanor::screens {
namespace {

using testing::Frame;
using testing::HeadlessRun;
using testing::TempDir;

struct DemoDirectory {
  DemoDirectory() { testing::MakeDemoFiles(dir.path()); }
  TempDir dir;
};

// The program started in a directory of the demo files. Presses on controls are never a
// double-click, since the clock moves on before each one.
class DemoRun : private DemoDirectory, public HeadlessRun {
 public:
  DemoRun() : HeadlessRun(dir.path()) {}
  void press_on(FormId id, const char* control) {
    advance(std::chrono::seconds(5));
    click(id, control);
  }
  // The directory list's entries, where no form above the start screen covers them: they name
  // the test's own directories, which differ from run to run.
  bool unchecked(int row, int col) {
    forms::Form& start = form(FormId::Testform);
    if (!app().shown(start)) return false;
    const forms::Control& list = start.control("Dir1");
    const int top = start.row + 1 + list.row + 1, left = start.col + 1 + list.col + 1;
    if (row < top || row >= top + list.height - 2 || col < left || col >= left + list.width - 2)
      return false;
    bool above = false;
    for (const forms::Form* f : app().stack()) {
      if (above && row >= f->row && row < f->row + f->height && col >= f->col &&
          col < f->col + f->width)
        return false;
      above = above || f == &start;
    }
    return true;
  }
};

// As the README's captures do it: the first file, highlighted and opened by keys.
void Open(DemoRun& r) {
  r.press(forms::Key::Down);
  r.press(forms::Key::Enter);
}
void Choose(DemoRun& r, const char* menu_check) {
  Open(r);
  r.press_on(FormId::Chpar, menu_check);
}
void ChoosePlane(DemoRun& r, const char* plane_check) {
  Choose(r, "Check8");
  r.press_on(FormId::Cols, plane_check);
}
void Describe(DemoRun& r, const char* text_check) {
  Choose(r, "Check9");
  r.press_on(FormId::text, text_check);
}

struct FrameCase {
  const char* name;
  FormId front;  // the form in front once reached
  std::function<void(DemoRun&)> reach;
};

// clang-format off
const FrameCase kFrames[] = {
    {"Testform", FormId::Testform, [](DemoRun&) {}},
    {"Chpar", FormId::Chpar, Open},
    {"Engs", FormId::Engs, [](DemoRun& r) { Choose(r, "Check1"); }},
    {"Hpwr", FormId::Hpwr, [](DemoRun& r) { Choose(r, "Check2"); }},
    {"thst", FormId::thst, [](DemoRun& r) { Choose(r, "Check3"); }},
    {"Fuel", FormId::Fuel, [](DemoRun& r) { Choose(r, "Check4"); }},
    // By keys, as the README's capture reaches it.
    {"Acpr", FormId::Acpr, [](DemoRun& r) { Open(r); r.press(forms::Key::Tab, 4); r.type(U' '); }},
    {"Cosu", FormId::Cosu, [](DemoRun& r) { Choose(r, "Check6"); }},
    {"Manu", FormId::Manu, [](DemoRun& r) { Choose(r, "Check7"); }},
    {"Cols", FormId::Cols, [](DemoRun& r) { Choose(r, "Check8"); }},
    {"D9", FormId::D9, [](DemoRun& r) { ChoosePlane(r, "Check1"); }},
    {"sp", FormId::sp, [](DemoRun& r) { ChoosePlane(r, "Check2"); }},
    {"ca", FormId::ca, [](DemoRun& r) { ChoosePlane(r, "Check3"); }},
    {"ce0", FormId::ce0, [](DemoRun& r) { ChoosePlane(r, "Check4"); }},
    {"cea", FormId::cea, [](DemoRun& r) { ChoosePlane(r, "Check5"); }},
    {"le0", FormId::le0, [](DemoRun& r) { ChoosePlane(r, "Check6"); }},
    {"lea", FormId::lea, [](DemoRun& r) { ChoosePlane(r, "Check7"); }},
    {"text", FormId::text, [](DemoRun& r) { Choose(r, "Check9"); }},
    // Back from the name screen by RETURN: the menu with Text checked.
    {"ChparAfterText", FormId::Chpar, [](DemoRun& r) { Choose(r, "Check9"); r.press_on(FormId::text, "Command1"); }},
    {"Thelp", FormId::Thelp, [](DemoRun& r) { Choose(r, "Check9"); r.press_on(FormId::text, "Command3"); }},
    {"ce5a", FormId::ce5a, [](DemoRun& r) { Describe(r, "Check1"); }},
    {"le5a", FormId::le5a, [](DemoRun& r) { Describe(r, "Check2"); }},
    {"dc5a", FormId::dc5a, [](DemoRun& r) { Describe(r, "Check3"); }},
    {"sa5a", FormId::sa5a, [](DemoRun& r) { Describe(r, "Check4"); }},
    {"so5a", FormId::so5a, [](DemoRun& r) { Describe(r, "Check5"); }},
    {"ce50", FormId::ce50, [](DemoRun& r) { Describe(r, "Check6"); }},
    {"le50", FormId::le50, [](DemoRun& r) { Describe(r, "Check7"); }},
    {"dc50", FormId::dc50, [](DemoRun& r) { Describe(r, "Check8"); }},
    {"sa50", FormId::sa50, [](DemoRun& r) { Describe(r, "Check9"); }},
    {"so50", FormId::so50, [](DemoRun& r) { Describe(r, "Check10"); }},
    // From the start screen, with no file open.
    {"Kbdhlp", FormId::Kbdhlp, [](DemoRun& r) { r.press_on(FormId::Testform, "Command4"); }},
    {"Ad", FormId::Ad, [](DemoRun& r) { r.press_on(FormId::Testform, "Command3"); }},
    {"Chcop", FormId::Chcop, [](DemoRun& r) { r.press_on(FormId::Testform, "Command2"); }},
    {"copy", FormId::copy, [](DemoRun& r) {
       r.press_on(FormId::Testform, "Command2");
       r.press_on(FormId::Chcop, "Command1");
     }},
    {"Made", FormId::Made, [](DemoRun& r) {
       r.press_on(FormId::Testform, "Command2");
       r.press_on(FormId::Chcop, "Command1");
       r.press_on(FormId::copy, "Command1");
     }},
};
// clang-format on

// The terminal sizes the forms are drawn whole on: the described screen, and one row short.
constexpr int kSizes[] = {25, 24};

std::string GoldenName(std::string_view form, int rows) {
  return std::string(form) + ".80x" + std::to_string(rows);
}

// Compares the frame with its golden, or writes the golden when asked to.
void ExpectGolden(const Frame& drawn, const std::string& name) {
  const std::string path = testing::GoldenFramePath(name);
  const std::string text = testing::FormatFrame(drawn);
  if (testing::UpdatingGoldenFrames()) {
    testing::WriteFile(path, text);
    return;
  }
  const std::string golden = testing::ReadFileIfAny(path);
  ASSERT_FALSE(golden.empty()) << "no golden frame " << path
                               << "; VELDANOR_UPDATE_FRAMES=1 writes it";
  EXPECT_EQ(golden, text) << "the frame differs from " << path
                          << "; if the change is meant, VELDANOR_UPDATE_FRAMES=1 writes it anew";
}

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class Frames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frames, AreTheGoldenFramesAtBothSizes) {
  DemoRun run;
  GetParam().reach(run);
  const forms::Form& front = run.form(GetParam().front);
  ASSERT_EQ(run.active(), &front) << "reached " << (run.active() ? run.active()->name() : "none");
  const forms::Screen screen = run.compose();
  for (const int rows : kSizes) {
    SCOPED_TRACE("80 x " + std::to_string(rows));
    const Frame drawn =
        testing::TerminalFrame(screen, rows, forms::kScreenCols,
                               std::string(GetParam().name) + " at 80 x " + std::to_string(rows),
                               [&run](int row, int col) { return run.unchecked(row, col); });
    ExpectGolden(drawn, GoldenName(GetParam().name, rows));
  }
  if (testing::UpdatingGoldenFrames()) GTEST_SKIP() << "golden frames written";
}

INSTANTIATE_TEST_SUITE_P(EveryForm, Frames, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<FrameCase>& p) {
                           return std::string(p.param.name);
                         });

std::vector<std::u32string> Lines(const std::string& text) {
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text::DecodeUtf8Text(text.substr(start, end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::u32string TrimmedRight(std::u32string row) {
  while (!row.empty() && row.back() == U' ') row.pop_back();
  return row;
}

// The README shows three screens as text, captured from the real program on the demo files by
// tools/capture_screens.sh: each must be its golden frame at 80 x 25 (as tmux gives a pane's
// text, without blanks at the ends of rows), and the README must hold it.
TEST(ReadmeScreens, AreTheGoldenFramesOfTheirForms) {
  struct Capture {
    const char* file;
    const char* golden;
  };
  const std::string readme = testing::ReadFile(std::string(VELDANOR_SOURCE_DIR) + "/README.md");
  for (const Capture& capture :
       {Capture{"start", "Testform"}, Capture{"menu", "Chpar"}, Capture{"acpr", "Acpr"}}) {
    SCOPED_TRACE(capture.file);
    const std::string path =
        std::string(VELDANOR_SOURCE_DIR) + "/doc/screens/" + capture.file + ".txt";
    const std::vector<std::u32string> captured = Lines(testing::ReadFile(path));
    const Frame golden = testing::ParseFrame(
        testing::ReadFile(testing::GoldenFramePath(GoldenName(capture.golden, 25))));
    ASSERT_EQ(captured.size(), golden.glyphs.size()) << path;
    for (std::size_t r = 0; r < captured.size(); ++r) {
      std::u32string want = golden.glyphs[r];
      const std::u32string drawn = captured[r] + std::u32string(want.size(), U' ');
      for (std::size_t c = 0; c < want.size(); ++c)
        if (golden.colours[r][c] == testing::kUncheckedCell) want[c] = drawn[c];
      EXPECT_EQ(text::Utf8(captured[r]), text::Utf8(TrimmedRight(want)))
          << path << ", row " << r << "; tools/capture_screens.sh captures it anew";
    }
    // The README's block: the capture without its empty rows above and below the form.
    std::size_t first = 0, last = captured.size();
    while (first < last && captured[first].empty()) ++first;
    while (last > first && captured[last - 1].empty()) --last;
    std::string block = "```text\n";
    for (std::size_t r = first; r < last; ++r) block += text::Utf8(captured[r]) + "\n";
    block += "```\n";
    EXPECT_NE(readme.find(block), std::string::npos)
        << "README.md does not show " << path << "; tools/capture_screens.sh writes it in";
  }
}

}  // namespace
}  // namespace veldanor::screens
