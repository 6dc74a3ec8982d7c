// The start screen's two lists against real directories that misbehave: names that lead
// nowhere, directories that go away or change while listed, directories that cannot be read,
// and a directory of a hundred thousand entries.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program.hpp"
#include "app/program_exit.hpp"
#include "forms/controls.hpp"
#include "screens/screens.hpp"
#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using forms::Key;
using screens::FormId;
using testing::TempDir;
using testing::WriteFile;

using testing::Cwd;
using testing::PadTo;
using testing::RealPath;

// The order the lists promise: by name with ASCII letters folded, then by the bytes.
void SortIgnoringCase(std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    std::string folded = name;
    for (char& c : folded)
      if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(c));
    keyed.emplace_back(std::move(folded), std::move(name));
  }
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& [folded, name] : keyed) names.push_back(std::move(name));
}

// A run of the program started in a directory, driven through the start screen's lists.
// It asserts nothing itself, so that it also serves a child that has given up root.
class ListsRun : public testing::HeadlessRun {
 public:
  using HeadlessRun::HeadlessRun;

  forms::Form& testform() { return form(FormId::Testform); }
  forms::DirList& dirs() { return screens().start_lists().dirs; }
  forms::FileList& files() { return screens().start_lists().files; }

  void focus_dirs() { testform().focus(dirs()); }
  void focus_files() { testform().focus(files()); }

  // Every entry of the file list, by name.
  std::vector<std::string> file_names() {
    const int keep = files().highlighted();
    std::vector<std::string> names;
    for (int i = 0; i < files().count(); ++i) {
      files().highlight(i);
      names.push_back(files().file_name());
    }
    files().highlight(keep);
    return names;
  }

  // The subdirectories that the directory list shows below its path, by name.
  std::vector<std::string> subdirectory_names() {
    std::vector<std::string> names;
    const std::string prefix = dirs().path() == "/" ? "/" : dirs().path() + "/";
    for (int i = 0; i < dirs().count(); ++i) {
      const std::string path = dirs().entry_path(i);
      if (path.size() > prefix.size() && path.rfind(prefix, 0) == 0)
        names.push_back(path.substr(prefix.size()));
    }
    return names;
  }

  int dir_entry(const std::string& path) {
    for (int i = 0; i < dirs().count(); ++i)
      if (dirs().entry_path(i) == path) return i;
    return -1;
  }

  // Moves the directory list's highlight to an entry with the arrow keys and presses Enter.
  bool enter_dir(const std::string& path) {
    const int wanted = dir_entry(path);
    if (wanted < 0) return false;
    focus_dirs();
    press(Key::Home);
    for (int i = 0; i < wanted; ++i) press(Key::Down);
    if (dirs().highlighted() != wanted) return false;
    press(Key::Enter);
    return true;
  }

  // The lists and the current directory agree with one another.
  std::string agreement() {
    std::string wrong;
    if (dirs().path() != files().path())
      wrong += "Dir1 shows " + dirs().path() + " but File1 " + files().path() + "\n";
    if (RealPath(Cwd()) != RealPath(dirs().path()))
      wrong += "the current directory is " + Cwd() + " but Dir1 shows " + dirs().path() + "\n";
    return wrong;
  }
};

void MakeDir(const std::string& path, mode_t mode = 0755) {
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) throw std::runtime_error("mkdir " + path);
  chmod(path.c_str(), mode);
}

void Link(const std::string& target, const std::string& path) {
  if (symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink " + path);
}

void Touch(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("create " + path);
  ::close(fd);
}

class Directories : public ::testing::Test {
 protected:
  Directories() : root_(RealPath(dir_.path())) {}
  std::string at(const std::string& name) const { return root_ + "/" + name; }

  TempDir dir_;
  std::string root_;
};

// ---------------------------------------------------------------------------------------------
// Names that lead nowhere

TEST_F(Directories, NamesThatLeadNowhereAreInNeitherList) {
  MakeDir(at("Real"));
  WriteFile(at("Real/IN.AIR"), "in");
  WriteFile(at("A.AIR"), "a");
  Link("Real", at("ToReal"));    // a link to a directory: a directory
  Link("A.AIR", at("ToA.air"));  // a link to an aircraft file: a file
  Link("LoopB", at("LoopA"));    // LoopA -> LoopB -> LoopA
  Link("LoopA", at("LoopB"));
  Link("loop2.air", at("loop1.air"));  // the same among aircraft names
  Link("loop1.air", at("loop2.air"));
  Link("Self", at("Self"));
  Link("self.air", at("self.air"));
  Link("Missing", at("Dangling"));  // links to nothing
  Link("missing.air", at("dangling.air"));
  WriteFile(at("Plain"), "a regular file, not a directory");
  ASSERT_EQ(mkfifo(at("pipe.air").c_str(), 0644), 0);  // neither a file nor a directory
  MakeDir(at("folder.air"));                           // a directory, whatever its name says

  ListsRun run(root_);
  EXPECT_EQ(run.subdirectory_names(), (std::vector<std::string>{"folder.air", "Real", "ToReal"}));
  EXPECT_EQ(run.file_names(), (std::vector<std::string>{"A.AIR", "ToA.air"}));
  EXPECT_EQ(run.agreement(), "");

  // The link to a directory leads where it points.
  ASSERT_TRUE(run.enter_dir(at("ToReal")));
  EXPECT_EQ(run.dirs().path(), at("ToReal"));
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"IN.AIR"});
  EXPECT_EQ(run.agreement(), "");
}

// ---------------------------------------------------------------------------------------------
// Directories that change while listed

// A listed directory that is something else by the time it is chosen.
struct Replacement {
  const char* name;
  std::function<void(const std::string& path)> replace;
};

const Replacement kReplacements[] = {
    {"removed", [](const std::string& path) { std::filesystem::remove_all(path); }},
    {"a regular file now",
     [](const std::string& path) {
       std::filesystem::remove_all(path);
       WriteFile(path, "no longer a directory");
     }},
    {"a link loop now",
     [](const std::string& path) {
       std::filesystem::remove_all(path);
       Link(path + "-other", path);
       Link(path, path + "-other");
     }},
    {"a link to nothing now",
     [](const std::string& path) {
       std::filesystem::remove_all(path);
       Link(path + "-missing", path);
     }},
};

TEST_F(Directories, AListedDirectoryThatIsGoneWhenChosenIsRefusedWithABeep) {
  for (const Replacement& replacement : kReplacements) {
    SCOPED_TRACE(replacement.name);
    MakeDir(at("Gone"));
    WriteFile(at("Gone/G.AIR"), "g");
    MakeDir(at("Sub"));
    WriteFile(at("Sub/S.AIR"), "s");
    WriteFile(at("HERE.AIR"), "here");
    {
      ListsRun run(root_);
      ASSERT_EQ(run.subdirectory_names(), (std::vector<std::string>{"Gone", "Sub"}));
      replacement.replace(at("Gone"));
      const int beeps = run.beeps();

      ASSERT_TRUE(run.enter_dir(at("Gone")));
      EXPECT_EQ(run.beeps(), beeps + 1);
      EXPECT_EQ(run.dirs().path(), root_);
      EXPECT_EQ(run.file_names(), std::vector<std::string>{"HERE.AIR"});
      EXPECT_EQ(run.agreement(), "");

      // The program goes on: another directory can be entered and its file opened.
      ASSERT_TRUE(run.enter_dir(at("Sub")));
      EXPECT_EQ(run.dirs().path(), at("Sub"));
      EXPECT_EQ(run.file_names(), std::vector<std::string>{"S.AIR"});
      EXPECT_EQ(run.agreement(), "");
      run.focus_files();
      run.press(Key::Down);
      run.press(Key::Enter);
      EXPECT_TRUE(run.program().file.is_open());
    }
    std::filesystem::remove_all(at("Sub"));
    for (const auto& entry : std::filesystem::directory_iterator(root_))
      std::filesystem::remove_all(entry.path());
  }
}

// The directory the lists show is removed with its files while the program is in it.
TEST_F(Directories, TheCurrentDirectoryRemovedWhileListedCanStillBeLeft) {
  MakeDir(at("Here"));
  WriteFile(at("Here/ONE.AIR"), "one");
  WriteFile(at("Here/two.air"), "two");
  MakeDir(at("Here/Inner"));
  MakeDir(at("Other"));
  WriteFile(at("UP.AIR"), "up");

  ListsRun run(at("Here"));
  ASSERT_EQ(run.file_names(), (std::vector<std::string>{"ONE.AIR", "two.air"}));
  std::filesystem::remove_all(at("Here"));

  // The lists still show what they read; moving about in them does nothing else.
  run.focus_files();
  run.press(Key::End);
  run.press(Key::Up);
  run.type(U't');
  EXPECT_EQ(run.files().file_name(), "two.air");
  EXPECT_EQ(run.file_names(), (std::vector<std::string>{"ONE.AIR", "two.air"}));

  // Into the vanished subdirectory: refused. Up to the parent: the lists show it.
  const int beeps = run.beeps();
  ASSERT_TRUE(run.enter_dir(at("Here/Inner")));
  EXPECT_EQ(run.beeps(), beeps + 1);
  EXPECT_EQ(run.dirs().path(), at("Here"));
  ASSERT_TRUE(run.enter_dir(root_));
  EXPECT_EQ(run.dirs().path(), root_);
  EXPECT_EQ(run.subdirectory_names(), std::vector<std::string>{"Other"});
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"UP.AIR"});
  EXPECT_EQ(run.agreement(), "");
}

// A file of the removed directory can no longer be created where its list says: the one
// failure report, "Path not found", after the menu came up.
TEST_F(Directories, OpeningAFileOfTheRemovedCurrentDirectoryReportsPathNotFound) {
  MakeDir(at("Here"));
  WriteFile(at("Here/ONE.AIR"), "one");
  ListsRun run(at("Here"));
  std::filesystem::remove_all(at("Here"));
  run.focus_files();
  run.press(Key::Down);
  try {
    run.press(Key::Enter);
    ADD_FAILURE() << "the program went on";
  } catch (const app::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
    EXPECT_EQ(exit.message, "Path not found");
    EXPECT_EQ(exit.module, "TESTFORM");
  }
  EXPECT_TRUE(run.app().shown(run.program().screens.form(FormId::Chpar)));
  EXPECT_FALSE(std::filesystem::exists(at("Here")));
}

// ---------------------------------------------------------------------------------------------
// Directories that cannot be read

struct Locked {
  const char* what;
  mode_t mode;
};

// Each of these cannot be made the current directory.
constexpr Locked kLocked[] = {
    {"neither readable nor searchable", 0000},
    {"readable, not searchable", 0444},
    {"writable only", 0222},
};

TEST_F(Directories, ADirectoryThatCannotBeEnteredIsRefusedWithABeep) {
  MakeDir(at("Sub"));
  WriteFile(at("Sub/S.AIR"), "s");
  WriteFile(at("HERE.AIR"), "here");
  for (const Locked& locked : kLocked) {
    SCOPED_TRACE(locked.what);
    MakeDir(at("Locked"), locked.mode);
    {
      testing::AsOrdinaryUser user;  // permission bits do not stop root
      if (!user.active()) GTEST_SKIP() << "cannot take an ordinary user's rights";
      ListsRun run(root_);
      EXPECT_EQ(run.subdirectory_names(), (std::vector<std::string>{"Locked", "Sub"}));
      const int beeps = run.beeps();
      ASSERT_TRUE(run.enter_dir(at("Locked")));
      EXPECT_EQ(run.beeps(), beeps + 1);
      EXPECT_EQ(run.dirs().path(), root_);
      EXPECT_EQ(run.file_names(), std::vector<std::string>{"HERE.AIR"});
      EXPECT_EQ(run.agreement(), "");
      // The refusal closes no way: another directory can still be entered.
      ASSERT_TRUE(run.enter_dir(at("Sub")));
      EXPECT_EQ(run.dirs().path(), at("Sub"));
      EXPECT_EQ(run.file_names(), std::vector<std::string>{"S.AIR"});
      EXPECT_EQ(run.agreement(), "");
    }
    ASSERT_EQ(chmod(at("Locked").c_str(), 0755), 0);
    std::filesystem::remove_all(at("Locked"));
  }
}

// A directory that can be entered but not read becomes the current one, with nothing to list
// in it; the levels above it are known from its path, and the way up stays open.
TEST_F(Directories, ADirectoryThatCanBeEnteredButNotReadListsOnlyItsLevels) {
  WriteFile(at("UP.AIR"), "up");
  MakeDir(at("Blind"));
  MakeDir(at("Blind/Inner"));
  WriteFile(at("Blind/HIDDEN.AIR"), "not listable");
  ASSERT_EQ(chmod(at("Blind").c_str(), 0111), 0);
  testing::AsOrdinaryUser user;  // permission bits do not stop root
  if (!user.active()) GTEST_SKIP() << "cannot take an ordinary user's rights";
  ListsRun run(root_);
  ASSERT_TRUE(run.enter_dir(at("Blind")));
  EXPECT_EQ(run.dirs().path(), at("Blind"));
  EXPECT_EQ(run.subdirectory_names(), std::vector<std::string>{});
  EXPECT_GE(run.dir_entry(root_), 0) << "the level above is listed";
  EXPECT_EQ(run.files().count(), 0);
  EXPECT_EQ(run.agreement(), "");

  ASSERT_TRUE(run.enter_dir(root_));
  EXPECT_EQ(run.dirs().path(), root_);
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"UP.AIR"});
  EXPECT_EQ(run.agreement(), "");
}

// Started in a directory that can be entered but not read: the same, from the start.
TEST_F(Directories, StartedInADirectoryThatCannotBeReadTheWayUpStaysOpen) {
  WriteFile(at("UP.AIR"), "up");
  MakeDir(at("Blind"));
  WriteFile(at("Blind/HIDDEN.AIR"), "not listable");
  ASSERT_EQ(chmod(at("Blind").c_str(), 0111), 0);
  testing::AsOrdinaryUser user;  // permission bits do not stop root
  if (!user.active()) GTEST_SKIP() << "cannot take an ordinary user's rights";
  ListsRun run(at("Blind"));
  EXPECT_EQ(run.dirs().path(), at("Blind"));
  EXPECT_EQ(run.files().count(), 0);
  EXPECT_EQ(run.agreement(), "");

  ASSERT_TRUE(run.enter_dir(root_)) << "no level above to choose";
  EXPECT_EQ(run.dirs().path(), root_);
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"UP.AIR"});
  EXPECT_EQ(run.subdirectory_names(), std::vector<std::string>{"Blind"});
  EXPECT_EQ(run.agreement(), "");
}

// ---------------------------------------------------------------------------------------------
// Paths longer than PATH_MAX, which no call takes whole

// A directory list entry as the screen shows it (a one-cell frame, 15 cells inside).
std::string ShownEntry(ListsRun& run, int entry) {
  return testing::ListRowText(run.compose(), run.testform(), run.dirs(), entry);
}

TEST_F(Directories, StartedPastPathMaxBothListsShowTheDirectoryAndEveryWayOut) {
  const testing::DirectoryChain chain(root_, PATH_MAX + 1000);
  const std::string deep = chain.path();
  ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
  chain.put_file("A.AIR", 10);
  chain.put_file("b.air", 20);
  chain.put_file("notes.txt", 30);
  chain.put_directory("Inner");
  chain.put_file("Inner/IN.AIR", 40);

  ListsRun run(root_, chain.names());
  EXPECT_EQ(run.dirs().path(), deep);
  EXPECT_EQ(run.files().path(), deep);
  EXPECT_EQ(run.file_names(), (std::vector<std::string>{"A.AIR", "b.air"}));
  EXPECT_EQ(run.subdirectory_names(), std::vector<std::string>{"Inner"});
  // Every level above is there to go to, the root and the short ones as well as the long.
  EXPECT_EQ(run.dir_entry("/"), 0);
  EXPECT_GE(run.dir_entry(root_), 0);
  EXPECT_GE(run.dir_entry(chain.path(chain.names().size() - 1)), 0);

  ASSERT_TRUE(run.enter_dir(deep + "/Inner"));
  EXPECT_EQ(run.dirs().path(), deep + "/Inner");
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"IN.AIR"});
  EXPECT_TRUE(chain.is_directory("Inner"));

  // Up two levels to one that is still too long, then to one that is not.
  const std::string above = chain.path(chain.names().size() - 1);
  ASSERT_GT(above.size(), static_cast<std::size_t>(PATH_MAX));
  ASSERT_TRUE(run.enter_dir(above));
  EXPECT_EQ(run.dirs().path(), above);
  EXPECT_EQ(run.subdirectory_names(), std::vector<std::string>{chain.names().back()});
  EXPECT_TRUE(chain.is_directory(".."));
  ASSERT_TRUE(run.enter_dir(root_));
  EXPECT_EQ(run.agreement(), "");
  EXPECT_EQ(run.subdirectory_names(), std::vector<std::string>{chain.names().front()});

  // And down again, to open a file there.
  ASSERT_TRUE(run.enter_dir(root_ + "/" + chain.names().front()));
  for (std::size_t depth = 2; depth <= chain.names().size(); ++depth)
    ASSERT_TRUE(run.enter_dir(chain.path(depth)));
  EXPECT_TRUE(chain.is_directory("."));
  run.focus_files();
  run.press(Key::Down, 2);
  run.press(Key::Enter);
  ASSERT_TRUE(run.program().file.is_open());
  EXPECT_EQ(run.program().file.size(), 20);
}

// A directory below the limit whose subdirectory's path passes it.
TEST_F(Directories, ASubdirectoryWhosePathPassesPathMaxCanBeEntered) {
  const testing::DirectoryChain chain(root_, PATH_MAX - 250);
  const std::string near = chain.path();
  const std::string far_name(255, 'F');
  ASSERT_LT(near.size(), static_cast<std::size_t>(PATH_MAX) - 1);
  ASSERT_GT(near.size() + 1 + far_name.size(), static_cast<std::size_t>(PATH_MAX));
  chain.put_directory(far_name);
  chain.put_file(far_name + "/FAR.AIR", 50);

  ListsRun run(root_, chain.names());
  ASSERT_EQ(run.subdirectory_names(), std::vector<std::string>{far_name});
  const int beeps = run.beeps();
  ASSERT_TRUE(run.enter_dir(near + "/" + far_name));
  EXPECT_EQ(run.beeps(), beeps);
  EXPECT_EQ(run.dirs().path(), near + "/" + far_name);
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"FAR.AIR"});
  EXPECT_TRUE(chain.is_directory(far_name));
  ASSERT_TRUE(run.enter_dir(near));
  EXPECT_EQ(run.agreement(), "");
}

// Past the limit below a directory that may be searched but not read, the absolute name of the
// current directory cannot be found at all: the lists work from the directory itself.
TEST_F(Directories, WithoutAnAbsoluteNameTheListsWorkFromTheDirectoryItself) {
  MakeDir(at("Locked"));
  const testing::DirectoryChain chain(at("Locked"), PATH_MAX + 200);
  chain.put_file("A.AIR", 10);
  chain.put_directory("Inner");
  chain.put_directory("Inner/Innermost");
  chain.put_file("Inner/IN.AIR", 40);
  ASSERT_EQ(chmod(at("Locked").c_str(), 0711), 0);
  testing::AsOrdinaryUser user;  // permission bits do not stop root
  if (!user.active()) GTEST_SKIP() << "cannot take an ordinary user's rights";

  ListsRun run(at("Locked"), chain.names());
  if (std::unique_ptr<char, decltype(&std::free)> name(getcwd(nullptr, 0), &std::free); name)
    GTEST_SKIP() << "this system finds the name all the same";
  const std::string own = chain.names().back();
  EXPECT_EQ(run.dirs().count(), 3);
  EXPECT_EQ(run.dirs().entry_path(0), "..");
  EXPECT_EQ(run.dirs().entry_path(1), ".");
  EXPECT_EQ(run.dirs().entry_path(2), "Inner");
  EXPECT_EQ(ShownEntry(run, 0), PadTo("..", 15));
  EXPECT_EQ(ShownEntry(run, 1), " " + own.substr(0, 14)) << "its own name, from its parent";
  EXPECT_EQ(ShownEntry(run, 2), PadTo("  Inner", 15));
  EXPECT_EQ(run.dirs().highlighted(), 1);
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"A.AIR"});

  ASSERT_TRUE(run.enter_dir("Inner"));
  EXPECT_TRUE(chain.is_directory("Inner"));
  EXPECT_EQ(run.dirs().path(), ".");
  EXPECT_EQ(ShownEntry(run, 1), PadTo(" Inner", 15));
  EXPECT_EQ(run.dirs().entry_path(2), "Innermost");
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"IN.AIR"});

  ASSERT_TRUE(run.enter_dir(".."));
  EXPECT_TRUE(chain.is_directory("."));
  EXPECT_EQ(ShownEntry(run, 1), " " + own.substr(0, 14));
  EXPECT_EQ(run.file_names(), std::vector<std::string>{"A.AIR"});
  run.focus_files();
  run.press(Key::Down);
  run.press(Key::Enter);
  ASSERT_TRUE(run.program().file.is_open());
  EXPECT_EQ(run.program().file.size(), 10);
}

// ---------------------------------------------------------------------------------------------
// A hundred thousand entries

TEST_F(Directories, AHundredThousandEntriesAreListedCompletelyAndInOrder) {
  const std::string big = at("Big");
  MakeDir(big);
  std::vector<std::string> aircraft, subdirectories;
  constexpr int kEntries = 100000;
  char name[64];
  for (int i = 0; i < kEntries; ++i) {
    // Letter case mixed so that sorting by bytes and ignoring case differ.
    static constexpr const char* kAircraft[] = {"P%05d.AIR", "p%05d.air", "q%05d.Air",
                                                "Q%05d.aIR", "%05dz.air", "_%05d.AIR"};
    const int kind = i % 10;
    if (kind < 6) {
      std::snprintf(name, sizeof name, kAircraft[kind], i);
      Touch(big + "/" + name);
      aircraft.emplace_back(name);
    } else if (kind == 6) {
      std::snprintf(name, sizeof name, "n%05d.txt", i);
      Touch(big + "/" + name);
    } else if (kind == 7) {
      std::snprintf(name, sizeof name, ".h%05d.air", i);
      Touch(big + "/" + name);
    } else if (kind == 8) {
      std::snprintf(name, sizeof name, "b%05d.air.bak", i);
      Touch(big + "/" + name);
    } else {
      std::snprintf(name, sizeof name, "D%05d.air", i);
      MakeDir(big + "/" + name);
      subdirectories.emplace_back(name);
    }
  }
  SortIgnoringCase(aircraft);
  SortIgnoringCase(subdirectories);

  ListsRun run(root_);
  ASSERT_TRUE(run.enter_dir(big));
  ASSERT_EQ(run.dirs().path(), big);
  EXPECT_EQ(run.agreement(), "");
  EXPECT_EQ(run.files().count(), 60000);
  EXPECT_EQ(run.file_names(), aircraft);
  EXPECT_EQ(run.subdirectory_names(), subdirectories);

  // The keys move through the whole list.
  run.focus_files();
  run.press(Key::End);
  EXPECT_EQ(run.files().file_name(), aircraft.back());
  run.press(Key::Home);
  run.press(Key::PageDown, 3);
  EXPECT_EQ(run.files().file_name(), aircraft[27]);
  // A typed letter moves on to the next name that begins with it, in either case.
  const auto next_q = std::find_if(aircraft.begin() + 28, aircraft.end(), [](const std::string& n) {
    return n.front() == 'q' || n.front() == 'Q';
  });
  ASSERT_NE(next_q, aircraft.end());
  run.type(U'q');
  EXPECT_EQ(run.files().file_name(), *next_q);
  // The last one opens, and the menu comes up with it.
  run.press(Key::End);
  run.press(Key::Enter);
  ASSERT_TRUE(run.program().file.is_open());
  EXPECT_TRUE(run.app().shown(run.program().screens.form(FormId::Chpar)));
  char link[PATH_MAX];
  const std::string fd = "/proc/self/fd/" + std::to_string(run.program().file.descriptor());
  const ssize_t n = readlink(fd.c_str(), link, sizeof link - 1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(link, static_cast<std::size_t>(n)), big + "/" + aircraft.back());
}

}  // namespace
}  // namespace veldanor
