#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "forms/application.hpp"
#include "forms/form.hpp"
#include "support/files.hpp"
#include "support/outside_forms.hpp"

namespace veldanor::forms {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr FormSpec kForm{"Lists", "LISTS", "", 0, 0, 17, 63, {3, 0}};
constexpr ControlSpec kControls[] = {
    {ControlKind::FileList, "File1", 3, 43, 11, 17, {7, 0}, "*.AIR", 0},
    {ControlKind::DirList, "Dir1", 3, 1, 11, 17, {7, 0}, "", 1},
};

struct ListsTest : ::testing::Test {
  std::chrono::milliseconds now{50000};
  testing::OutsideForms outside;
  Application app{[this] { return now; }};
  Form form{kForm, kControls};
  FileList& files = form.file_list("File1");
  DirList& dirs = form.dir_list("Dir1");
  veldanor::testing::TempDir dir{"veldanor-lists"};
  fs::path root = dir.path();

  ListsTest() {
    for (const char* name : {"b.AIR", "A.air", "c.txt", ".hidden.air", "Z.Air", "zeta.AIR"})
      std::ofstream(root / name) << "x";
    fs::create_directory(root / "d.air");
    fs::create_directory(root / "Sub");
    fs::create_directory(root / "alpha");
    fs::create_directory(root / ".git");
    outside.attach(app);
    app.add(form);
    app.show(form);
    files.set_path(root.string());
    dirs.set_path(root.string());
  }

  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int i = 0; i < files.count(); ++i) {
      files.highlight(i);
      out.push_back(files.file_name());
    }
    return out;
  }
  // Screen position of a file list entry: form inside (1, 1), list frame, then the rows.
  void press_entry(int entry) { app.mouse_press(1 + 3 + 1 + entry, 1 + 43 + 3); }
};

TEST_F(ListsTest, FileListShowsMatchingRegularVisibleFilesSortedIgnoringCase) {
  EXPECT_EQ(names(), (std::vector<std::string>{"A.air", "b.AIR", "Z.Air", "zeta.AIR"}));
}

TEST_F(ListsTest, NothingIsHighlightedUntilTheUserMovesAndFileNameIsEmptyThen) {
  EXPECT_EQ(files.highlighted(), -1);
  EXPECT_EQ(files.file_name(), "");
  app.key(Press(Key::Down));
  EXPECT_EQ(files.file_name(), "A.air");
  app.key(Press(Key::End));
  EXPECT_EQ(files.file_name(), "zeta.AIR");
  app.key(Type(U'z'));  // the next name beginning with the letter, wrapping
  EXPECT_EQ(files.file_name(), "Z.Air");
  app.key(Type(U'B'));
  EXPECT_EQ(files.file_name(), "b.AIR");
}

TEST_F(ListsTest, EnterRaisesClickThenKeyPress13) {
  std::vector<std::string> log;
  files.on_click = [&] { log.push_back("click"); };
  files.on_keypress = [&](int code) { log.push_back("key " + std::to_string(code)); };
  app.key(Press(Key::Enter));
  app.key(Type(U'a'));
  EXPECT_EQ(log, (std::vector<std::string>{"click", "key 13", "key 97"}));
}

TEST_F(ListsTest, TwoPressesOnOneEntryWithinTheIntervalAreADoubleClick) {
  int doubles = 0;
  files.on_dblclick = [&] { ++doubles; };
  press_entry(1);
  now += 400ms;
  press_entry(1);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(files.file_name(), "b.AIR");
  now += 100ms;
  press_entry(2);  // another place: no pair
  now += kDoubleClickInterval + 1ms;
  press_entry(2);  // too late
  EXPECT_EQ(doubles, 0 + 1);
  app.mouse_double_click(1 + 3 + 1 + 0, 1 + 43 + 3);  // merged by the terminal
  EXPECT_EQ(doubles, 2);
  EXPECT_EQ(files.file_name(), "A.air");
}

// "Two clicks within half a second": the gap is measured in absolute milliseconds, so that the
// interval itself is checked and not only what lies on either side of its constant.
TEST_F(ListsTest, ASecondPressOnTheEntryIsADoubleClickUpToHalfASecondLater) {
  struct Gap {
    std::chrono::milliseconds gap;
    bool double_click;
  };
  for (const Gap c : {Gap{0ms, true}, Gap{1ms, true}, Gap{499ms, true}, Gap{500ms, true},
                      Gap{501ms, false}, Gap{1000ms, false}}) {
    SCOPED_TRACE(std::to_string(c.gap.count()) + " ms");
    int doubles = 0;
    files.on_dblclick = [&] { ++doubles; };
    now += 10s;  // long after any press before
    press_entry(1);
    now += c.gap;
    press_entry(1);
    EXPECT_EQ(doubles, c.double_click ? 1 : 0);
  }
}

// A list longer than its nine rows: the wheel moves the highlight three entries a notch, and a
// press on the frame's top or bottom line a page, in the list under the pointer, whichever
// control has the focus, and without a Click.
TEST_F(ListsTest, TheWheelAndTheFrameLinesMoveTheHighlightOfTheListUnderThePointer) {
  for (int i = 0; i < 20; ++i)
    std::ofstream(root / ("f" + std::to_string(100 + i) + ".AIR")) << "x";
  files.set_path(root.string());
  ASSERT_EQ(files.count(), 24);  // A.air, b.AIR, f100 to f119, Z.Air, zeta.AIR
  int clicks = 0;
  files.on_click = [&] { ++clicks; };
  app.key(Press(Key::Tab));  // the focus to Dir1
  ASSERT_EQ(form.focused(), &dirs);

  // The file list's rows are the screen's rows 5 to 13; its frame lines are rows 4 and 14.
  constexpr int kEntryRow = 8, kTopFrame = 4, kBottomFrame = 14, kCol = 50;
  struct Move {
    const char* what;
    std::function<void()> act;
    int highlighted;
  };
  const auto moved = [&](const std::vector<Move>& moves) {
    for (const Move& move : moves) {
      now += 1s;  // no double-clicks
      move.act();
      EXPECT_EQ(files.highlighted(), move.highlighted) << move.what;
    }
  };
  moved({
      {"a notch down with none highlighted", [&] { app.mouse_wheel(kEntryRow, kCol, 1); }, 0},
      {"a notch down", [&] { app.mouse_wheel(kEntryRow, kCol, 1); }, 3},
      {"another", [&] { app.mouse_wheel(kEntryRow, kCol, 1); }, 6},
      {"a notch up", [&] { app.mouse_wheel(kEntryRow, kCol, -1); }, 3},
      {"two up, past the top", [&] { app.mouse_wheel(kEntryRow, kCol, -2); }, 0},
  });
  EXPECT_EQ(form.focused(), &dirs);  // the wheel takes no focus
  // A press on the frame is a press on the list: it takes the focus there.
  moved({
      {"the bottom frame line", [&] { app.mouse_press(kBottomFrame, kCol); }, 9},
      {"its corner", [&] { app.mouse_press(kBottomFrame, 1 + 43); }, 18},
      {"again, past the end", [&] { app.mouse_press(kBottomFrame, kCol); }, 23},
      {"the top frame line", [&] { app.mouse_press(kTopFrame, kCol); }, 14},
      {"eight notches down", [&] { app.mouse_wheel(kEntryRow, kCol, 8); }, 23},
  });
  EXPECT_EQ(form.focused(), &files);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(files.file_name(), "zeta.AIR");

  // The directory list under the pointer: its highlight moves, the file list's and the focus
  // stay.
  const int level = dirs.highlighted();
  app.mouse_wheel(kEntryRow, 5, 1);
  EXPECT_EQ(dirs.highlighted(), level + 3);
  EXPECT_EQ(files.highlighted(), 23);
  EXPECT_EQ(form.focused(), &files);
}

TEST_F(ListsTest, DirListShowsTheLevelsDownToPathThenVisibleSubdirectories) {
  int levels = 0;
  for (auto p = root; p != p.root_path(); p = p.parent_path()) ++levels;
  ++levels;  // the root itself
  ASSERT_EQ(dirs.count(), levels + 3);
  EXPECT_EQ(dirs.entry_path(0), "/");
  EXPECT_EQ(dirs.entry_path(levels - 1), root.string());
  EXPECT_EQ(dirs.highlighted(), levels - 1);
  EXPECT_EQ(dirs.entry_path(levels), (root / "alpha").string());
  EXPECT_EQ(dirs.entry_path(levels + 1), (root / "d.air").string());
  EXPECT_EQ(dirs.entry_path(levels + 2), (root / "Sub").string());
}

// The kind that readdir gives is a link's own: a link counts as what it points to, and a
// dangling one, like a pipe, as neither a file nor a directory.
TEST_F(ListsTest, LinksCountAsWhatTheyPointToAndOtherKindsAsNothing) {
  fs::create_symlink(root / "b.AIR", root / "link.AIR");
  fs::create_symlink(root / "missing", root / "gone.AIR");
  fs::create_directory_symlink(root / "Sub", root / "linked");
  fs::create_directory_symlink(root / "alpha", root / "linked.air");
  ASSERT_EQ(mkfifo((root / "pipe.AIR").c_str(), 0600), 0);
  files.set_path(root.string());
  ASSERT_TRUE(dirs.set_path(root.string()));

  EXPECT_EQ(names(), (std::vector<std::string>{"A.air", "b.AIR", "link.AIR", "Z.Air", "zeta.AIR"}));
  std::vector<std::string> subdirectories;
  bool below = false;
  for (int i = 0; i < dirs.count(); ++i) {
    if (below) subdirectories.push_back(fs::path(dirs.entry_path(i)).filename().string());
    if (dirs.entry_path(i) == root.string()) below = true;
  }
  EXPECT_EQ(subdirectories,
            (std::vector<std::string>{"alpha", "d.air", "linked", "linked.air", "Sub"}));
}

TEST_F(ListsTest, EnterOrADoubleClickEntersADirectoryAndAVanishedOneIsRefused) {
  std::vector<std::string> changes;
  dirs.on_change = [&] { changes.push_back(dirs.path()); };
  app.key(Press(Key::Tab));   // to Dir1
  app.key(Press(Key::Down));  // "alpha"
  app.key(Press(Key::Enter));
  EXPECT_EQ(changes, (std::vector<std::string>{(root / "alpha").string()}));

  ASSERT_TRUE(dirs.set_path(root.string()));
  fs::remove(root / "Sub");
  app.key(Press(Key::End));
  int beeps = outside.beeps();
  app.key(Press(Key::Enter));
  EXPECT_EQ(outside.beeps(), beeps + 1);
  EXPECT_EQ(dirs.path(), root.string());
}

}  // namespace
}  // namespace veldanor::forms
