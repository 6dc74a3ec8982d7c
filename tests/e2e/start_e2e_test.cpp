#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

namespace fs = std::filesystem;

// As the menu's frame writes it, between blanks.
const std::string kFramedMenuCaption = " " + std::string(kMenuCaption) + " ";

// A directory of aircraft files to start the program in, removed afterwards.
class AircraftTree {
 public:
  AircraftTree() {
    fs::create_directory(root_ / "Sub");
    Put("ROOT.AIR", 100);
    Put("SECOND.AIR", 200);
    Put("Sub/IN.AIR", 300);
  }

  const fs::path& root() const { return root_; }

 private:
  void Put(const std::string& name, std::size_t size) {
    std::ofstream(root_ / name, std::ios::binary) << std::string(size, 'x');
  }
  veldanor::testing::TempDir dir_{"vst"};
  fs::path root_ = fs::canonical(dir_.path());
};

// The text of a row between two columns, blanks on both sides trimmed.
std::string Between(const ScreenRows& rows, int row, int first_col, int width) {
  return veldanor::testing::TrimBlanks(CellsAt(rows, row, first_col, width));
}

// The screen columns of the two lists' entries, and their first entry row.
constexpr int kDirColumn = 11;
constexpr int kFileColumn = 53;
constexpr int kListWidth = 15;
constexpr int kFirstEntryRow = 9;
constexpr int kEntryRows = 9;

std::vector<std::string> Entries(const ScreenRows& rows, int col) {
  std::vector<std::string> entries;
  for (int r = kFirstEntryRow; r < kFirstEntryRow + kEntryRows; ++r) {
    std::string text = Between(rows, r, col, kListWidth);
    if (text.empty()) break;
    entries.push_back(text);
  }
  return entries;
}

// The screen row of a list entry with that text, if it is shown.
std::optional<int> EntryRow(const ScreenRows& rows, int col, const std::string& text) {
  for (int r = kFirstEntryRow; r < kFirstEntryRow + kEntryRows; ++r)
    if (Between(rows, r, col, kListWidth) == text) return r;
  return std::nullopt;
}

ScreenPredicate FilesShown(std::vector<std::string> files) {
  return [files](const ScreenRows& rows) { return Entries(rows, kFileColumn) == files; };
}

fs::path ProgramDirectory(const TmuxSession& session) {
  std::error_code error;
  fs::path cwd = fs::read_symlink("/proc/" + std::to_string(session.program_pid()) + "/cwd", error);
  return error ? fs::path() : cwd;
}

class StartE2e : public ::testing::Test {
 protected:
  StartE2e() : session_(InTree(tree_)) {}

  static SessionOptions InTree(const AircraftTree& tree) {
    SessionOptions options = StartIn(tree.root());
    return options;
  }

  void SetUp() override {
    ASSERT_TRUE(session_.wait_for(kStartCaption));
    ASSERT_TRUE(session_.wait_for(FilesShown({"ROOT.AIR", "SECOND.AIR"}), "the start files"));
  }

  void double_click(int row, int col) {
    session_.click(row, col);
    session_.click(row, col);
  }

  AircraftTree tree_;
  TmuxSession session_;
};

TEST_F(StartE2e, KeyboardOpensAFileShowsTheMenuAndFilesReturnsToTheListsAsLeft) {
  session_.send_keys({"Down", "Down"});
  // The highlight is drawn in its own colours: wait until it has reached SECOND.AIR.
  ASSERT_TRUE(session_.wait_for(
      [this](const ScreenRows&) {
        StyledRows styled = session_.styled_screen();
        if (styled.size() < 12 || styled[11].size() <= kFileColumn) return false;
        auto back = [&styled](int row) { return styled[row][kFileColumn].back; };
        return back(10) != back(9) && back(9) == back(11);
      },
      "the highlight on the second file"));
  const ScreenRows before = session_.screen();
  const StyledRows styled_before = session_.styled_screen();

  session_.send_keys({"Enter"});
  ASSERT_TRUE(session_.wait_for(kMenuCaption));
  EXPECT_EQ(session_.screen()[19].find("For Keyboard Help"), std::string::npos)
      << "the menu covers the start screen\n"
      << session_.dump();

  // The focus starts on the first choice; FILES is two stops back from it.
  session_.send_keys({"BTab", "BTab", "Enter"});
  ASSERT_TRUE(session_.wait_for([&before](const ScreenRows& rows) { return rows == before; },
                                "the start screen as it was left"));
  EXPECT_EQ(session_.styled_screen(), styled_before) << "the same entry is highlighted";

  // And the same file opens again.
  session_.send_keys({"Enter"});
  EXPECT_TRUE(session_.wait_for(kMenuCaption));
}

TEST_F(StartE2e, KeyboardEntersADirectoryAndListsItsFiles) {
  // File1 -> KBD HELP -> COPY FILES -> EXIT -> Dir1, whose highlight starts on the current
  // level; the first subdirectory is the next entry.
  session_.send_keys({"Tab", "Tab", "Tab", "Tab", "Down", "Enter"});
  ASSERT_TRUE(session_.wait_for(FilesShown({"IN.AIR"}), "the files of Sub"));
  EXPECT_EQ(ProgramDirectory(session_), tree_.root() / "Sub");

  // Back to the file list and open from there.
  session_.send_keys({"Tab", "Tab", "Down", "Enter"});
  EXPECT_TRUE(session_.wait_for(kMenuCaption));
}

TEST_F(StartE2e, MouseAloneEntersADirectoryOpensAFileAndGoesBack) {
  std::optional<int> sub = EntryRow(session_.screen(), kDirColumn, "Sub");
  ASSERT_TRUE(sub.has_value()) << session_.dump();
  double_click(*sub, kDirColumn + 4);
  ASSERT_TRUE(session_.wait_for(FilesShown({"IN.AIR"}), "the files of Sub"));
  EXPECT_EQ(ProgramDirectory(session_), tree_.root() / "Sub");

  double_click(kFirstEntryRow, kFileColumn + 2);
  ASSERT_TRUE(session_.wait_for(kMenuCaption));

  // FILES, by mouse, on the menu's lower left.
  session_.click(18, 18);
  ASSERT_TRUE(session_.wait_for(kStartCaption));
  EXPECT_TRUE(session_.wait_for(FilesShown({"IN.AIR"}), "the lists as left"));

  // Up again by the level above, then EXIT by mouse.
  std::optional<int> level = EntryRow(session_.screen(), kDirColumn, tree_.root().filename());
  ASSERT_TRUE(level.has_value()) << session_.dump();
  double_click(*level, kDirColumn + 4);
  ASSERT_TRUE(session_.wait_for(FilesShown({"ROOT.AIR", "SECOND.AIR"}), "the start files"));
  session_.click(17, 38);
  ASSERT_TRUE(session_.wait_exit());
  EXPECT_EQ(session_.exit_status(), 0);
}

// ---------------------------------------------------------------------------------------------
// A directory whose path is longer than PATH_MAX

TEST(LongPathE2e, StartedThereBothListsWorkAndADirectoryCanBeEnteredAndAFileOpened) {
  const veldanor::testing::TempDir top;
  veldanor::testing::DirectoryChain chain(veldanor::testing::RealPath(top.path()), PATH_MAX + 500);
  chain.put_file("DEEP.AIR", 100);
  chain.put_directory("Inner");
  chain.put_file("Inner/IN.AIR", 300);
  SessionOptions options;
  options.working_directory = chain.short_path();  // the program sees the long one
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for(FilesShown({"DEEP.AIR"}), "the files of the long directory"));

  // Dir1's highlight stands on the current level, the last row shown; Inner is next.
  session.send_keys({"Tab", "Tab", "Tab", "Tab", "Down", "Enter"});
  ASSERT_TRUE(session.wait_for(FilesShown({"IN.AIR"}), "the files of Inner"));
  EXPECT_TRUE(
      chain.is_directory("Inner", "/proc/" + std::to_string(session.program_pid()) + "/cwd"))
      << "the program is not in Inner";

  session.send_keys({"Tab", "Tab", "Down", "Enter"});  // Dir1 -> "*" -> File1
  ASSERT_TRUE(session.wait_for(kMenuCaption));
}

// ---------------------------------------------------------------------------------------------
// An open that fails

// The text that terminal output writes, in order: its characters, and a blank for every cell
// that a cursor-forward sequence steps over unchanged; every other sequence left out.
std::string TextWritten(std::string_view stream) {
  std::string text;
  for (const OutputPiece& piece : ReadTerminalOutput(stream)) {
    if (piece.kind == OutputPiece::Kind::Text) {
      text += piece.bytes;
    } else if (piece.kind == OutputPiece::Kind::Csi && piece.bytes.back() == 'C') {
      const int cells = std::atoi(piece.bytes.c_str() + 2);
      text.append(static_cast<std::size_t>(cells > 0 ? cells : 1), ' ');
    }
  }
  return text;
}

struct FailingOpen {
  const char* name;
  // Makes the open of ROOT.AIR fail, once its list has been drawn: by a change on disk, or
  // with the program traced, through an injected refusal of every open.
  std::function<void(const fs::path& root)> spoil;
  bool refused_by_tracer;
  std::string message;  // the report's
};

void PrintTo(const FailingOpen& c, std::ostream* out) { *out << c.name; }

class FailingOpenE2e : public ::testing::TestWithParam<FailingOpen> {};

// The report is written once the display is down; what the user saw before it is in the
// bytes written to the terminal: the menu's caption, then the report.
TEST_P(FailingOpenE2e, TheMenuReachesTheTerminalBeforeTheReport) {
  const FailingOpen& c = GetParam();
  AircraftTree tree;
  PaneRecorder recorder;
  SessionOptions options = StartIn(tree.root());
  options.before_program = recorder.before_program();
  // The report comes on the terminal; with no terminal for standard input no key is awaited.
  options.stdin_from = "/dev/null";
  if (c.refused_by_tracer) options.environment = {SanitizerOptionsUnderTrace()};
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(session.wait_for(FilesShown({"ROOT.AIR", "SECOND.AIR"}), "the start files"));

  std::optional<SyscallInjector> injector;
  if (c.refused_by_tracer) {
    // Like a file that the user may neither read nor write: every way of opening it refused.
    injector.emplace(session.program_pid(), "openat", "error=EACCES", "1+");
    const ::testing::AssertionResult attached = injector->attached();
    if (!attached && injector->refused()) GTEST_SKIP() << "no ptrace here: " << attached.message();
    ASSERT_TRUE(attached);
  }
  c.spoil(tree.root());
  session.send_keys({"Down", "Enter"});
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 255);

  const std::string written = TextWritten(recorder.settled());
  const std::size_t report = written.find(c.message + " in module TESTFORM");
  ASSERT_NE(report, std::string::npos) << "no report in:\n" << written;
  const std::size_t menu = written.find(kFramedMenuCaption);
  ASSERT_NE(menu, std::string::npos) << "the menu never reached the terminal:\n" << written;
  EXPECT_LT(menu, report);
}

INSTANTIATE_TEST_SUITE_P(
    StartE2e, FailingOpenE2e,
    ::testing::Values(
        FailingOpen{"OpenRefused", [](const fs::path&) {}, true, "Path/File access error"},
        FailingOpen{"NameTakenByADirectory",
                    [](const fs::path& root) {
                      fs::remove(root / "ROOT.AIR");
                      fs::create_directory(root / "ROOT.AIR");
                    },
                    false, "Path/File access error"},
        FailingOpen{"DirectoryRemoved", [](const fs::path& root) { fs::remove_all(root); }, false,
                    "Path not found"}),
    [](const ::testing::TestParamInfo<FailingOpen>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veldanor::e2e
