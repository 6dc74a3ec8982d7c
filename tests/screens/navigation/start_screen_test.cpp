#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "app/program_exit.hpp"
#include "app/status_line.hpp"
#include "forms/controls.hpp"
#include "screens/screens.hpp"
#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using forms::Key;
using screens::FormId;
using testing::PadTo;
using testing::Repeat;
using testing::TempDir;
using testing::WriteFile;

using testing::Cwd;
using testing::RealPath;

// A whole run with no file open, started in a directory of the test's making. Every .AIR
// file has its own length, so the open file tells which one was opened.
class StartScreen : public ::testing::Test {
 protected:
  StartScreen() : root_(RealPath(dir_.path())) {
    Put("apple.air", 11);
    Put("B.AIR", 22);
    Put("c.Air", 33);
    Put(".hidden.air", 44);
    Put("notes.txt", 55);
    Put("d.air.bak", 66);
    Dir("alpha");
    Dir("e.air");  // a directory, whatever its name says
    Dir("Sub");
    Dir(".git");
    Put("Sub/INSIDE.AIR", 77);
    Put("Sub/OTHER.AIR", 88);
  }

  void Put(const std::string& name, std::size_t size) {
    WriteFile(root_ + "/" + name, std::string(size, 'x'));
  }
  void Dir(const std::string& name) { std::filesystem::create_directory(root_ + "/" + name); }

  // Starts the program as from a shell in the directory.
  void Start(const std::string& where) { run_.emplace(where); }
  void Start() { Start(root_); }

  testing::HeadlessRun& run() { return *run_; }
  app::Program& program() { return run().program(); }
  forms::Application& app() { return run().app(); }
  forms::Form& form(FormId id) { return run().form(id); }
  forms::Form& testform() { return form(FormId::Testform); }
  forms::DirList& dirs() { return program().screens.start_lists().dirs; }
  forms::FileList& files() { return program().screens.start_lists().files; }
  bool active(FormId id) { return app().active() == &form(id); }

  void press(Key key, int times = 1) { run().press(key, times); }
  void type(char32_t ch) { run().type(ch); }
  void click(int row, int col) { run().click(row, col); }

  void click_entry(const forms::ListBase& list, int visible_row) {
    auto [r, c] = testing::ListEntryCell(testform(), list, visible_row);
    click(r, c);
  }
  void double_click_entry(const forms::ListBase& list, int visible_row) {
    click_entry(list, visible_row);
    click_entry(list, visible_row);
  }

  forms::Screen compose() { return run().compose(); }

  // The entries of a list as the user reads them on the screen, blanks trimmed.
  std::vector<std::string> Shown(const forms::ListBase& list) {
    forms::Screen screen = compose();
    std::vector<std::string> entries;
    for (int r = 0; r < list.height - 2; ++r) {
      std::string text = testing::TrimBlanks(testing::ListRowText(screen, testform(), list, r));
      if (text.empty()) break;
      entries.push_back(text);
    }
    return entries;
  }

  int DirEntry(const std::string& path) {
    for (int i = 0; i < dirs().count(); ++i)
      if (dirs().entry_path(i) == path) return i;
    ADD_FAILURE() << "no entry for " << path;
    return -1;
  }

  // Moves Dir1's highlight to an entry by arrow keys; Dir1 must have the focus.
  void HighlightDir(const std::string& path) {
    const int wanted = DirEntry(path);
    for (int step = 0; step < dirs().count() && dirs().highlighted() < wanted; ++step)
      press(Key::Down);
    for (int step = 0; step < dirs().count() && dirs().highlighted() > wanted; ++step)
      press(Key::Up);
    ASSERT_EQ(dirs().highlighted(), wanted);
  }

  void FocusDirs() {
    press(Key::Tab, 4);  // File1 -> Command4 -> Command2 -> Command1 -> Dir1
    ASSERT_EQ(testform().focused(), &dirs());
  }

  // Nothing happened: no menu, no file, the start screen in front.
  void ExpectNothingOpened() {
    EXPECT_FALSE(app().shown(form(FormId::Chpar)));
    EXPECT_FALSE(program().file.is_open());
    EXPECT_TRUE(active(FormId::Testform));
  }

  void ExpectOpened(std::int64_t size) {
    EXPECT_TRUE(active(FormId::Chpar));
    ASSERT_TRUE(program().file.is_open());
    EXPECT_EQ(program().file.size(), size);
  }

  TempDir dir_;
  std::string root_;
  std::optional<testing::HeadlessRun> run_;
};

// ---------------------------------------------------------------------------------------------
// How it looks

TEST_F(StartScreen, DrawsItsFrameCaptionAndLabelsRowByRow) {
  Start();
  forms::Screen screen = compose();
  const std::string left = Repeat(" ", 8), right = Repeat(" ", 9);
  // The only form, so the active one: a double frame with the caption centred on it.
  EXPECT_EQ(screen.row_text(4),
            left + "╔" + Repeat("═", 23) + " VELDANOR 2.2 " + Repeat("═", 24) + "╗" + right);
  EXPECT_EQ(screen.row_text(5),
            left + "║ " + PadTo("   To select the file to modify, double-click on the ", 59) +
                " ║" + right);
  EXPECT_EQ(screen.row_text(6),
            left + "║ " + PadTo("  subdirectory (example C:\\FLTSIM5\\SIM) in the left box,", 59) +
                " ║" + right);
  EXPECT_EQ(screen.row_text(7),
            left + "║ " + PadTo(" then double-click the correct .AIR file in the right box.", 59) +
                " ║" + right);
  EXPECT_EQ(screen.row_text(19), left + "║" + Repeat(" ", 5) +
                                     "For Keyboard Help - TAB to KBD HELP and Press ENTER" +
                                     Repeat(" ", 5) + "║" + right);
  EXPECT_EQ(screen.row_text(20), left + "╚" + Repeat("═", 61) + "╝" + right);
}

TEST_F(StartScreen, PlacesAndColoursItsControls) {
  Start();
  forms::Screen screen = compose();
  struct Case {
    const char* what;
    int row, col;
    const char* text;  // what the screen shows from there on
    forms::Colours colours;
  };
  const Case cases[] = {
      {"Label4", 9, 32, "Cessna=SIM1.AIR", {3, 1}},
      {"Label5", 10, 31, " Lear=SIM2.AIR", {3, 1}},
      {"Label6", 11, 31, " Sail=SIM3.AIR", {3, 1}},
      {"Label7", 12, 31, " Camel=SIM4.AIR", {3, 1}},
      {"Label8", 19, 14, "For Keyboard Help", {3, 4}},
      {"Label1", 5, 10, "   To select", {3, 0}},
      {"Command3", 10, 29, "*", {3, 0}},
      {"Command4", 14, 29, "KBD HELP", {3, 0}},
      {"Command2", 14, 40, "COPY FILES", {3, 0}},
      {"Command1", 17, 36, "EXIT ", {4, 15}},
      {"Dir1 frame", 8, 10, "┌───────────────┐", {7, 0}},
      {"File1 frame", 8, 52, "╔═══════════════╗", {7, 0}},  // File1 has the focus
      {"File1 first entry", 9, 53, "apple.air      ", {7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    forms::Screen probe;
    int width = probe.write(0, 0, text, {});
    EXPECT_EQ(screen.row_text(c.row, c.col, width), text);
    EXPECT_EQ(screen.at(c.row, c.col).colours, c.colours);
  }
}

// ---------------------------------------------------------------------------------------------
// Focus

TEST_F(StartScreen, TabVisitsListsAndButtonsByTabIndexWrapping) {
  Start();
  const std::vector<std::string> forward{"File1", "Command4", "Command2", "Command1",
                                         "Dir1",  "Command3", "File1",    "Command4"};
  ASSERT_NE(testform().focused(), nullptr);
  EXPECT_EQ(testform().focused()->name(), forward[0]);
  for (std::size_t i = 1; i < forward.size(); ++i) {
    press(Key::Tab);
    ASSERT_NE(testform().focused(), nullptr);
    EXPECT_EQ(testform().focused()->name(), forward[i]) << "after " << i << " Tabs";
  }
  // And back, past File1 to the end of the order.
  const std::vector<std::string> backward{"File1",    "Command3", "Dir1", "Command1",
                                          "Command2", "Command4", "File1"};
  for (const std::string& expected : backward) {
    press(Key::BackTab);
    EXPECT_EQ(testform().focused()->name(), expected);
  }
}

TEST_F(StartScreen, OneTabAndEnterShowTheKeyboardHelp) {
  Start();
  press(Key::Tab);
  press(Key::Enter);
  EXPECT_TRUE(active(FormId::Kbdhlp));
  EXPECT_FALSE(app().shown(form(FormId::Chpar)));
}

// ---------------------------------------------------------------------------------------------
// The lists

TEST_F(StartScreen, StartsInTheDirectoryItWasStartedIn) {
  Start();
  EXPECT_EQ(dirs().path(), root_);
  EXPECT_EQ(files().path(), root_);
  EXPECT_EQ(Cwd(), root_);
  // The current level is highlighted in the directory list, nothing yet in the file list.
  EXPECT_EQ(dirs().entry_path(dirs().highlighted()), root_);
  EXPECT_EQ(files().highlighted(), -1);
}

TEST_F(StartScreen, ListsVisibleAirFilesOnlySortedIgnoringCase) {
  Start();
  EXPECT_EQ(Shown(files()), (std::vector<std::string>{"apple.air", "B.AIR", "c.Air"}));
}

TEST_F(StartScreen, ListsLevelsDownToThePathThenVisibleSubdirectoriesSortedIgnoringCase) {
  Start();
  std::vector<std::string> expected{"/"};
  std::filesystem::path level = "/";
  for (const auto& part : std::filesystem::path(root_).relative_path())
    expected.push_back((level /= part).string());
  for (const char* sub : {"alpha", "e.air", "Sub"}) expected.push_back(root_ + "/" + sub);
  std::vector<std::string> listed;
  for (int i = 0; i < dirs().count(); ++i) listed.push_back(dirs().entry_path(i));
  EXPECT_EQ(listed, expected);

  // On the screen: the root first, the subdirectories last (the levels between may be cut
  // to the list's width).
  std::vector<std::string> shown = Shown(dirs());
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.front(), "/");
  EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
            (std::vector<std::string>{"alpha", "e.air", "Sub"}));
}

// ---------------------------------------------------------------------------------------------
// Opening a file

struct KeyCase {
  const char* name;
  std::vector<forms::KeyEvent> keys;
  std::int64_t opened_size;  // 0: nothing opens
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class OpenByKeys : public StartScreen, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OpenByKeys, EnterOpensTheHighlightedFileAndOnlyEnterDoes) {
  Start();
  for (const forms::KeyEvent& key : GetParam().keys) app().key(key);
  EXPECT_FALSE(app().shown(form(FormId::Chpar))) << "the keys before Enter open nothing";
  press(Key::Enter);
  if (GetParam().opened_size == 0) {
    ExpectNothingOpened();
  } else {
    ExpectOpened(GetParam().opened_size);
    EXPECT_TRUE(app().shown(form(FormId::Testform)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    StartScreen, OpenByKeys,
    ::testing::Values(KeyCase{"NothingHighlighted", {}, 0},
                      KeyCase{"Down", {forms::Press(Key::Down)}, 11},
                      KeyCase{"DownDown", {forms::Press(Key::Down), forms::Press(Key::Down)}, 22},
                      KeyCase{
                          "DownDownUp",
                          {forms::Press(Key::Down), forms::Press(Key::Down), forms::Press(Key::Up)},
                          11},
                      KeyCase{"End", {forms::Press(Key::End)}, 33},
                      KeyCase{"EndHome", {forms::Press(Key::End), forms::Press(Key::Home)}, 11},
                      KeyCase{"PageDown", {forms::Press(Key::PageDown)}, 11},
                      KeyCase{"TypedLetter", {forms::Type(U'c')}, 33},
                      KeyCase{"TypedCapital", {forms::Type(U'B')}, 22}),
    [](const ::testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// An open that may end the program: the menu must be on the terminal before it is tried, so
// the report is not the first the user sees of it.
struct OpenOrderCase {
  const char* name;
  // Done to apple.air, the first file of the list, once the lists were read.
  std::function<void(const std::string& root)> spoil;
  bool as_ordinary_user;
  std::string failure;  // the report's message; empty when the file opens
};

void PrintTo(const OpenOrderCase& c, std::ostream* os) { *os << c.name; }

class MenuBeforeOpen : public StartScreen, public ::testing::WithParamInterface<OpenOrderCase> {};

TEST_P(MenuBeforeOpen, TheMenuIsPutOnTheTerminalBeforeTheFileIsOpened) {
  const OpenOrderCase& c = GetParam();
  Start();
  c.spoil(root_);
  std::optional<testing::AsOrdinaryUser> user;
  if (c.as_ordinary_user) {
    user.emplace();  // permission bits do not stop root
    if (!user->active()) GTEST_SKIP() << "cannot take an ordinary user's rights";
  }
  // What the terminal is given at each frame: the top row, and whether the file was open by
  // then.
  struct Drawn {
    std::string top_row;
    bool file_open;
  };
  struct Watch final : forms::Display {
    const app::Program& program;
    std::vector<Drawn> frames;
    explicit Watch(const app::Program& watched) : program(watched) {}
    void draw(const forms::Screen& screen, const forms::StatusLine&) override {
      frames.push_back({screen.row_text(4), program.file.is_open()});
    }
    void beep() override {}
    void show_outside(const std::vector<std::string>&) override {}
  };
  Watch watch(program());
  program().show_on(&watch);
  const std::vector<Drawn>& drawn = watch.frames;

  press(Key::Down);
  std::string failure;
  try {
    press(Key::Enter);
  } catch (const app::ProgramExit& exit) {
    failure = exit.message;
  }
  EXPECT_EQ(failure, c.failure);
  ASSERT_FALSE(drawn.empty()) << "nothing was put on the terminal before the open";
  EXPECT_EQ(drawn.front().top_row, Repeat(" ", 8) + "╔" + Repeat("═", 9) +
                                       " Choose which parameter you wish to modify " +
                                       Repeat("═", 9) + "╗" + Repeat(" ", 9));
  EXPECT_FALSE(drawn.front().file_open);
}

INSTANTIATE_TEST_SUITE_P(StartScreen, MenuBeforeOpen,
                         ::testing::Values(OpenOrderCase{"OpensNormally", [](const std::string&) {},
                                                         false, ""},
                                           OpenOrderCase{"FileTheUserMayNeitherReadNorWrite",
                                                         [](const std::string& root) {
                                                           chmod((root + "/apple.air").c_str(), 0);
                                                         },
                                                         true, "Path/File access error"},
                                           OpenOrderCase{"DirectoryRemoved",
                                                         [](const std::string& root) {
                                                           std::filesystem::remove_all(root);
                                                         },
                                                         false, "Path not found"}),
                         [](const ::testing::TestParamInfo<OpenOrderCase>& test) {
                           return std::string(test.param.name);
                         });

TEST_F(StartScreen, MenuCoversTheStartScreenOnceAFileIsOpen) {
  Start();
  press(Key::Down);
  press(Key::Enter);
  forms::Screen screen = compose();
  EXPECT_NE(screen.row_text(4).find(" Choose which parameter you wish to modify "),
            std::string::npos);
  EXPECT_EQ(screen.text().find("VELDANOR 2.2"), std::string::npos);
  EXPECT_EQ(screen.text().find("For Keyboard Help"), std::string::npos);
}

TEST_F(StartScreen, DoubleClickOnAnEntryOpensIt) {
  Start();
  click_entry(files(), 1);
  EXPECT_EQ(files().file_name(), "B.AIR");
  EXPECT_FALSE(app().shown(form(FormId::Chpar))) << "one click only highlights";
  click_entry(files(), 1);
  ExpectOpened(22);
}

TEST_F(StartScreen, ClicksThatAreNoDoubleClickOpenNothing) {
  Start();
  click_entry(files(), 0);
  click_entry(files(), 2);  // another entry
  EXPECT_EQ(files().file_name(), "c.Air");
  run().advance(forms::kDoubleClickInterval + std::chrono::milliseconds(1));
  click_entry(files(), 2);  // the same entry, too late
  ExpectNothingOpened();
}

TEST_F(StartScreen, AFileRemovedAfterItWasListedIsCreatedEmpty) {
  Start();
  press(Key::Down);
  std::filesystem::remove(root_ + "/apple.air");
  press(Key::Enter);
  ExpectOpened(0);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/apple.air"));
}

TEST_F(StartScreen, EnterOrDoubleClickOnAnEmptyListDoesNothing) {
  Start(root_ + "/alpha");
  ASSERT_EQ(files().count(), 0);
  const int beeps = run().beeps();
  press(Key::Enter);
  ExpectNothingOpened();
  double_click_entry(files(), 0);
  ExpectNothingOpened();
  // Nothing was entered either.
  EXPECT_EQ(Cwd(), root_ + "/alpha");
  EXPECT_EQ(run().beeps(), beeps);
}

TEST_F(StartScreen, OtherKeysOfTheFileListOpenNothing) {
  Start();
  press(Key::Down);
  for (char32_t ch : {U'x', U' ', U'9'}) type(ch);
  press(Key::Escape);
  press(Key::Backspace);
  ExpectNothingOpened();
  EXPECT_EQ(files().file_name(), "apple.air");
}

// ---------------------------------------------------------------------------------------------
// Changing directory

TEST_F(StartScreen, EnterOnASubdirectoryMakesItCurrentAndListsItsFiles) {
  Start();
  FocusDirs();
  HighlightDir(root_ + "/Sub");
  EXPECT_EQ(dirs().path(), root_) << "arrow keys only move the highlight";
  press(Key::Enter);
  EXPECT_EQ(dirs().path(), root_ + "/Sub");
  EXPECT_EQ(files().path(), root_ + "/Sub");
  EXPECT_EQ(Cwd(), root_ + "/Sub");
  EXPECT_EQ(Shown(files()), (std::vector<std::string>{"INSIDE.AIR", "OTHER.AIR"}));
  EXPECT_EQ(Shown(dirs()).back(), "Sub");

  // The next file opened is opened there.
  press(Key::Tab, 2);  // Dir1 -> Command3 -> File1
  ASSERT_EQ(testform().focused(), &files());
  press(Key::End);
  press(Key::Enter);
  ExpectOpened(88);
}

TEST_F(StartScreen, EnterOnALevelGoesUpToIt) {
  Start(root_ + "/Sub");
  FocusDirs();
  HighlightDir(root_);
  press(Key::Enter);
  EXPECT_EQ(dirs().path(), root_);
  EXPECT_EQ(Cwd(), root_);
  EXPECT_EQ(Shown(files()), (std::vector<std::string>{"apple.air", "B.AIR", "c.Air"}));
}

TEST_F(StartScreen, DoubleClickOnASubdirectoryEntersItAndOnAFileOpensIt) {
  Start();
  const int sub = DirEntry(root_ + "/Sub");
  ASSERT_LT(sub, dirs().height - 2) << "the entry must be visible to be clicked";
  click_entry(dirs(), sub);
  EXPECT_EQ(dirs().path(), root_) << "one click only highlights";
  click_entry(dirs(), sub);
  EXPECT_EQ(dirs().path(), root_ + "/Sub");
  EXPECT_EQ(Cwd(), root_ + "/Sub");
  EXPECT_EQ(Shown(files()), (std::vector<std::string>{"INSIDE.AIR", "OTHER.AIR"}));
  double_click_entry(files(), 0);
  ExpectOpened(77);
}

// A directory listed at start-up and gone when it is chosen: refused with a beep, both lists
// and the current directory as they were.
TEST_F(StartScreen, ADirectoryThatVanishedIsRefusedWithABeep) {
  Dir("Gone");
  Start();
  press(Key::Down, 2);  // File1 highlights B.AIR
  FocusDirs();
  HighlightDir(root_ + "/Gone");
  const std::vector<std::string> dirs_before = Shown(dirs()), files_before = Shown(files());
  std::filesystem::remove(root_ + "/Gone");
  const int beeps = run().beeps();

  const int gone = DirEntry(root_ + "/Gone");
  press(Key::Enter);
  EXPECT_EQ(run().beeps(), beeps + 1);
  EXPECT_EQ(dirs().path(), root_);
  EXPECT_EQ(files().path(), root_);
  EXPECT_EQ(Cwd(), root_);
  EXPECT_EQ(dirs().highlighted(), gone);
  EXPECT_EQ(Shown(dirs()), dirs_before);
  EXPECT_EQ(Shown(files()), files_before);
  EXPECT_EQ(files().file_name(), "B.AIR");

  // The same by mouse.
  double_click_entry(dirs(), gone);
  EXPECT_EQ(run().beeps(), beeps + 2);
  EXPECT_EQ(dirs().path(), root_);
  EXPECT_EQ(Cwd(), root_);
  EXPECT_TRUE(active(FormId::Testform));

  // And the program goes on: another directory can still be entered.
  HighlightDir(root_ + "/Sub");
  press(Key::Enter);
  EXPECT_EQ(Cwd(), root_ + "/Sub");
}

TEST_F(StartScreen, ADirectoryWithoutSearchPermissionIsRefusedWithABeep) {
  // Readable, so the list could show it, but not searchable, so it cannot be made current.
  Dir("Locked");
  ASSERT_EQ(chmod((root_ + "/Locked").c_str(), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH), 0);
  testing::AsOrdinaryUser user;  // permission bits do not stop root
  if (!user.active()) GTEST_SKIP() << "cannot take an ordinary user's rights";
  Start();
  press(Key::Down);
  FocusDirs();
  HighlightDir(root_ + "/Locked");
  const int locked = dirs().highlighted();
  const std::vector<std::string> dirs_before = Shown(dirs());
  const int beeps = run().beeps();
  press(Key::Enter);
  EXPECT_EQ(run().beeps(), beeps + 1);
  EXPECT_EQ(dirs().path(), root_);
  EXPECT_EQ(files().path(), root_);
  EXPECT_EQ(Cwd(), root_);
  // Refused before the list moved: even its highlight stays where it was.
  EXPECT_EQ(dirs().highlighted(), locked);
  EXPECT_EQ(Shown(dirs()), dirs_before);
  EXPECT_EQ(files().file_name(), "apple.air");
}

// A directory that can be read but not entered passes a permissive check, as one that changed
// between the check and the change would: the change itself is undone with a beep.
TEST_F(StartScreen, AChangeThatFailsAfterTheCheckIsUndoneWithABeep) {
  Dir("ReadOnly");
  ASSERT_EQ(chmod((root_ + "/ReadOnly").c_str(), S_IRUSR | S_IRGRP | S_IROTH), 0);
  testing::AsOrdinaryUser user;  // permission bits do not stop root
  if (!user.active()) GTEST_SKIP() << "cannot take an ordinary user's rights";
  Start();
  dirs().check = [](const std::string&) { return forms::Refusal(); };
  press(Key::Down);
  FocusDirs();
  HighlightDir(root_ + "/ReadOnly");
  const int beeps = run().beeps();
  press(Key::Enter);
  EXPECT_GT(run().beeps(), beeps);
  EXPECT_EQ(dirs().path(), root_);
  EXPECT_EQ(files().path(), root_);
  EXPECT_EQ(Cwd(), root_);
  EXPECT_EQ(files().file_name(), "apple.air");
}

// ---------------------------------------------------------------------------------------------
// The status line

// Why a directory was refused, as the status line says it: the check before the move and the
// change itself give the system's reason, for the directory by its own name.
TEST_F(StartScreen, ARefusedDirectorySaysWhyOnTheStatusLine) {
  struct Case {
    const char* what;
    std::string directory;
    bool as_ordinary_user;         // permission bits do not stop root
    std::function<void()> before;  // after the start, before Enter
    std::string message;
  };
  Dir("gone");
  Dir("old");
  Dir("ReadOnly");
  ASSERT_EQ(chmod((root_ + "/old").c_str(), S_IRUSR | S_IWUSR), 0);
  ASSERT_EQ(chmod((root_ + "/ReadOnly").c_str(), S_IRUSR | S_IRGRP | S_IROTH), 0);
  const Case cases[] = {
      {"gone before the check", "gone", false, [this] { std::filesystem::remove(root_ + "/gone"); },
       "cannot enter 'gone': No such file or directory"},
      {"not searchable", "old", true, [] {}, "cannot enter 'old': Permission denied"},
      {"refused by the change after a permissive check", "ReadOnly", true,
       [this] { dirs().check = [](const std::string&) { return forms::Refusal(); }; },
       "cannot enter 'ReadOnly': Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<testing::AsOrdinaryUser> user;
    if (c.as_ordinary_user) {
      user.emplace();
      if (!user->active()) GTEST_SKIP() << "cannot take an ordinary user's rights";
    }
    Start();
    EXPECT_EQ(app::StatusLineOf(program()).message, "");
    FocusDirs();
    HighlightDir(root_ + "/" + c.directory);
    c.before();
    const int beeps = run().beeps();
    press(Key::Enter);
    EXPECT_EQ(run().beeps(), beeps + 1);
    EXPECT_EQ(Cwd(), root_);
    EXPECT_EQ(app::StatusLineOf(program()).message, c.message);
  }
}

// With no file open the status line names the entry highlighted in the focused list in full,
// however narrow the list; a directory by its path.
TEST_F(StartScreen, TheStatusLineNamesTheHighlightedEntryOfTheFocusedListInFull) {
  Put("MY_CESSNA_VARIANT_A.AIR", 1);
  Put("MY_CESSNA_VARIANT_B.AIR", 2);
  Start();
  const auto name = [this] { return app::StatusLineOf(program()).name; };
  EXPECT_EQ(name(), "");  // nothing highlighted yet
  press(Key::Down, 4);    // apple.air, B.AIR, c.Air, MY_CESSNA_VARIANT_A.AIR
  EXPECT_EQ(name(), "MY_CESSNA_VARIANT_A.AIR");
  press(Key::Down);
  EXPECT_EQ(name(), "MY_CESSNA_VARIANT_B.AIR");
  // Both show the same in the list, cut to its width.
  EXPECT_EQ(Shown(files())[3], Shown(files())[4]);
  press(Key::Tab);  // KBD HELP: no list
  EXPECT_EQ(name(), "");
  press(Key::Tab, 3);
  ASSERT_EQ(testform().focused(), &dirs());
  EXPECT_EQ(name(), root_);
  press(Key::Down);
  EXPECT_EQ(name(), root_ + "/alpha");
  // With the file open, its path, whatever has the focus.
  press(Key::BackTab, 4);
  ASSERT_EQ(testform().focused(), &files());
  press(Key::Enter);
  ExpectOpened(2);
  EXPECT_EQ(name(), root_ + "/MY_CESSNA_VARIANT_B.AIR");
  program().screens.form(FormId::Chpar).button("Command1").click();  // FILES
  EXPECT_EQ(name(), "MY_CESSNA_VARIANT_B.AIR");
}

// ---------------------------------------------------------------------------------------------
// Back from the menu, and the buttons

TEST_F(StartScreen, FilesOnTheMenuReturnsToTheListsAsLeft) {
  Start();
  FocusDirs();
  HighlightDir(root_ + "/Sub");
  press(Key::Enter);
  press(Key::Tab, 2);
  press(Key::End);
  const std::string before = compose().text();
  press(Key::Enter);
  ExpectOpened(88);

  click(form(FormId::Chpar).row + 1 + 12 + 1, form(FormId::Chpar).col + 1 + 6 + 3);  // FILES
  EXPECT_FALSE(program().file.is_open());
  EXPECT_FALSE(app().shown(form(FormId::Chpar)));
  EXPECT_TRUE(active(FormId::Testform));
  EXPECT_EQ(compose().text(), before);
  EXPECT_EQ(Cwd(), root_ + "/Sub");
  EXPECT_EQ(files().file_name(), "OTHER.AIR");

  // The same file opens again.
  press(Key::Enter);
  ExpectOpened(88);
}

struct ButtonCase {
  const char* button;
  FormId shows;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.button; }

class StartButtons : public StartScreen, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(StartButtons, ShowTheirScreenOverTheStartScreen) {
  Start();
  click(testform().row + 1 + testform().control(GetParam().button).row + 1,
        testform().col + 1 + testform().control(GetParam().button).col + 1);
  EXPECT_TRUE(active(GetParam().shows));
  EXPECT_TRUE(app().shown(form(FormId::Testform)));
  EXPECT_FALSE(program().file.is_open());
}

INSTANTIATE_TEST_SUITE_P(StartScreen, StartButtons,
                         ::testing::Values(ButtonCase{"Command2", FormId::Chcop},
                                           ButtonCase{"Command3", FormId::Ad},
                                           ButtonCase{"Command4", FormId::Kbdhlp}),
                         [](const ::testing::TestParamInfo<ButtonCase>& test) {
                           return std::string(test.param.button);
                         });

TEST_F(StartScreen, ExitEndsTheProgramWithStatusZero) {
  Start();
  press(Key::Tab, 3);
  ASSERT_EQ(testform().focused()->name(), "Command1");
  try {
    press(Key::Enter);
    ADD_FAILURE() << "the program did not end";
  } catch (const app::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.message, "");
  }
}

}  // namespace
}  // namespace veldanor
