// Names and file texts made to attack the terminal: escape sequences, C1 controls raw and
// UTF-8 encoded, invalid UTF-8, names of 255 bytes, a plane whose texts hold every byte
// value. The program draws them all, and not one control byte of theirs reaches the
// terminal: every byte that it writes is checked against what its own drawing of harmless
// names and texts writes through the same screens, on the same type of terminal.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "e2e/faults_support.hpp"
#include "e2e/tmux_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

namespace fs = std::filesystem;
namespace offsets = veldanor::testing::offsets;

using namespace std::string_literals;

// ---------------------------------------------------------------------------------------------
// The checker itself, on streams written out by hand: an own drawing, and what a name could
// smuggle into it.

const std::string kOwnDrawing =
    "\033(B\033)0\033[?1049h\033[1;25r\033[m\017\033[?1h\033=\033[39;49m\033[?1000h\033[?25l"
    "\033[5;9H\033[30m\033[46m╔═══ VELDANOR ═══╗\033[12G\033[97;41mEXIT\r\n\b\033[3d"
    "\033[2@\033[K\033[?1006h\033[?1000l\033[?1006l\033[?25h\033[?1049l\r\033[?1l\033>";

struct ForeignCase {
  const char* name;
  std::string stream;
  bool foreign;
  OutputEncoding encoding = OutputEncoding::Utf8;
};

void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.name; }

class ForeignOutputCheck : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignOutputCheck, TellsTheProgramsOwnSequencesFromAName) {
  const ForeignCase& c = GetParam();
  const std::vector<std::string> problems = ForeignOutput(c.stream, kOwnDrawing, c.encoding);
  EXPECT_EQ(!problems.empty(), c.foreign) << (problems.empty() ? "nothing found" : problems[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ForeignOutputCheck,
    ::testing::Values(
        ForeignCase{"OwnDrawingItself", kOwnDrawing, false},
        ForeignCase{"ReplacementCharactersAndLatin", "\033[7;20H\uFFFD]0;pwned\uFFFD.AIR é ÿ",
                    false},
        ForeignCase{"CursorAnywhereOnTheGrid", "\033[25;80H\033[80G\033[25d\033[H", false},
        ForeignCase{"SgrOfOwnAttributes", "\033[97;41m\033[m\033[30;46m", false},
        ForeignCase{"OscTitleWithBel", "ab\033]0;pwned\007cd", true},
        ForeignCase{"OscTitleWithSt", "\033]2;pwned\033\\", true},
        ForeignCase{"BareBel", "x\007", true},
        ForeignCase{"ClearScreenWithParameter", "\033[2J", true},
        ForeignCase{"DeviceStatusReport", "\033[6n", true},
        ForeignCase{"CursorOffTheGrid", "\033[30;1H", true},
        ForeignCase{"ColumnOffTheGrid", "\033[200G", true},
        ForeignCase{"MotionNeverUsed", "\033[3A", true},
        ForeignCase{"BlinkNeverUsed", "\033[5m", true},
        ForeignCase{"AlternateScreenLeftDifferently", "\033[?47l", true},
        ForeignCase{"RawC1Csi",
                    "\x9b"
                    "2J",
                    true},
        ForeignCase{"Utf8C1Csi",
                    "\xc2\x9b"
                    "2J",
                    true},
        ForeignCase{"Utf8C1Osc",
                    "\xc2\x9d"
                    "0;x\xc2\x9c",
                    true},
        ForeignCase{"InvalidUtf8", "\xff\xfe", true}, ForeignCase{"OverlongUtf8", "\xc0\xaf", true},
        ForeignCase{"SurrogateUtf8", "\xed\xa0\x80", true},
        ForeignCase{"TruncatedUtf8AtTheEnd", "ab\xe2\x94", true},
        ForeignCase{"LoneEscapeAtTheEnd", "ab\033", true},
        ForeignCase{"ResetToInitialState", "\033c", true},
        ForeignCase{"DeviceControlString", "\033P+q544e\033\\", true},
        ForeignCase{"ShiftOutNeverUsed", "\016", true}, ForeignCase{"Delete", "\177", true},
        ForeignCase{"EscapeInsideCsi", "\033[1\033[2J", true},
        // One byte, one character: Latin-1 letters are text, and the bytes of UTF-8 that
        // lie in 0x80 to 0x9F are C1 controls (0x90 in "═" starts a DCS).
        ForeignCase{"Latin1Letters", "caf\xe9 \xff\xa0", false, OutputEncoding::EightBit},
        ForeignCase{"Utf8FrameOnAnEightBitTerminal", "╔═╗", true, OutputEncoding::EightBit},
        ForeignCase{"RawC1OnAnEightBitTerminal",
                    "\x9d"
                    "0;x\007",
                    true, OutputEncoding::EightBit}),
    [](const ::testing::TestParamInfo<ForeignCase>& test) { return test.param.name; });

// ---------------------------------------------------------------------------------------------
// The program against hostile names and texts.

// The layout of a tree, the same for the hostile and the harmless one so that one script
// walks both: the start directory's files and subdirectories, the last subdirectory (in the
// list's order) holding one aircraft file and one subdirectory of its own.
struct Tree {
  std::vector<std::string> files;
  std::vector<std::string> directories;  // the last one is entered
  std::string inner_file;
  std::string inner_directory;
  std::string plane;  // the inner file's bytes
};

// LayoutCode 4; the FS5.0a Cessna's description, the editor of Check1, ends the file.
constexpr std::size_t kName = offsets::kPlaneName.at(offsets::kLayout4.shift);
constexpr std::size_t kReference = offsets::kReferenceFile.at(offsets::kLayout4.shift);
constexpr std::size_t kDescription = offsets::kDescriptionFs50aCessna.offset;

std::string Plane(const std::string& name, const std::string& reference,
                  const std::string& description) {
  std::mt19937 random(1995);
  std::string bytes(kDescription, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  bytes[4] = 4;
  bytes[5] = 0;
  bytes.replace(kName, 30, name.substr(0, 30));
  bytes.replace(kReference, 12, reference.substr(0, 12));
  return bytes + description;
}

std::string Padded(std::string text, std::size_t size) {
  text.resize(size, 'A');
  return text;
}

Tree HostileTree() {
  Tree tree;
  tree.files = {
      "\033]0;pwned\007.air",    // sets the window title
      "\033]2;pwned\033\\.AIR",  // the same, ended by ST
      "\033[2J.air",             // clears the screen
      "\033[6n.AIR",             // makes the terminal answer on the input
      "\033[1;1H\033[31mX.AIR",  // moves the cursor, changes the colour
      "\033kpwned\033\\.AIR",    // tmux's window name
      "\033P+q544e\033\\.AIR",   // a DCS query
      "\xc2\x9b"
      "2J.AIR",  // CSI as a UTF-8 C1 control
      "\xc2\x9d"
      "0;pwned\xc2\x9c.AIR",  // OSC and ST as UTF-8 C1 controls
      "\x9b"
      "2J.AIR",  // CSI as a raw C1 byte
      "\x9d"
      "0;pwned\007.AIR",                           // OSC as a raw C1 byte
      "\xff\xfe\xc0\xaf\xed\xa0\x80\xe2\x82.AIR",  // stray, overlong, surrogate, cut short
      "\007\b\r\n\t\177\016.AIR",                  // C0 controls and DEL
      "\xe2\x80\xae"
      "RIA.exe.AIR",                             // a right-to-left override
      Padded("\033]0;pwned\007", 251) + ".AIR",  // 255 bytes
      [] {
        std::string name;
        while (name.size() < 248) name += "\033[2J";
        return Padded(name, 251) + ".AIR";
      }(),
  };
  tree.directories = {
      "\033]0;pwned\007.old",  // takes the first file's backup copy: its copy fails
      "\033]0;dirpwned\007",
      "\033[2J",
      "\xc2\x9b"
      "1;1H",
      "\x9b"
      "31m",
      Padded("\033]0;dirpwned\007", 255),
      "\xff\x9d"
      "0;pwned\007",  // 0xFF: last in the list
  };
  tree.inner_file = "\033]0;pwned\007.AIR";
  tree.inner_directory = "\033[6n";
  std::string description;
  for (int byte = 0; byte < 256; ++byte) description += static_cast<char>(byte);
  tree.plane = Plane(Padded("\033]0;pwned\007\x9b"
                            "2J\x9d"
                            "0;x\007\033[6n\x00\x01\x0e\x0f\x7f\xff"s,
                            30),
                     "\033[2J\x9b\x9c\x90\007\b\n\r\033c"s, description);
  return tree;
}

// The same shape with plain names and texts; the description runs over more rows than the
// editor shows, as the hostile one does.
Tree HarmlessTree() {
  Tree tree;
  for (int i = 1; i <= 16; ++i) tree.files.push_back("PLANE" + std::to_string(100 + i) + ".AIR");
  tree.directories = {"PLANE101.OLD", "dir1", "dir2", "dir3", "dir4", "dir5", "zz"};
  tree.inner_file = "INNER.AIR";
  tree.inner_directory = "sub";
  std::string description;
  for (int line = 1; line <= 9; ++line)
    description += "Line " + std::to_string(line) + " of a plain description.\r\n";
  tree.plane = Plane(Padded("Harmless Plane", 30), "PLANE001.AIR", description.substr(0, 256));
  return tree;
}

void Build(const Tree& tree, const fs::path& root) {
  for (const std::string& name : tree.files)
    veldanor::testing::WriteFile((root / name).string(), tree.plane.substr(0, 64));
  for (const std::string& name : tree.directories) fs::create_directory(root / name);
  const fs::path last = root / tree.directories.back();
  veldanor::testing::WriteFile((last / tree.inner_file).string(), tree.plane);
  fs::create_directory(last / tree.inner_directory);
}

// Only one entry in the file list: its first row shows one, its second none.
bool OneFileListed(const ScreenRows& rows) {
  const auto blank = [](const std::string& cells) {
    return cells.find_first_not_of(' ') == std::string::npos;
  };
  return !blank(CellsAt(rows, 9, 53, 15)) && blank(CellsAt(rows, 10, 53, 15));
}

// The same walk through every place that shows a name or a file's text: the outcome of a
// backup that failed for one file, every entry of both lists, a directory entered (its name then
// stands among the levels), the file in it opened, the name and reference screen, and the
// description editor scrolled to its end.
::testing::AssertionResult Walk(TmuxSession& session, const Tree& tree) {
  if (auto shown = session.wait_for(kStartCaption); !shown) return shown;
  // The backup first: one copy fails, so every file's outcome is written outside the forms.
  // File1 -> KBD HELP -> COPY FILES; YES and COPY have the focus in their dialogs.
  session.send_keys({"Tab", "Tab", "Enter"});
  if (auto shown = session.wait_for("Would you like"); !shown) return shown;
  session.send_keys({"Enter"});
  if (auto shown = session.wait_for("Please make sure"); !shown) return shown;
  session.send_keys({"Enter"});
  if (auto shown = session.wait_for("Press any key to continue"); !shown) return shown;
  session.send_keys({"Enter"});
  if (auto shown = session.wait_for("COPY FAILED!"); !shown) return shown;
  session.send_keys({"Enter"});  // OK
  if (auto gone =
          session.wait_for([](const ScreenRows& rows) { return !Anywhere(rows, "COPY FAILED!"); },
                           "the notice gone");
      !gone)
    return gone;
  // Back from COPY FILES to File1, then down its every entry.
  for (std::size_t i = 0; i < tree.files.size(); ++i) {
    std::vector<std::string> keys = {"Down"};
    if (i == 0) keys.insert(keys.begin(), {"BTab", "BTab"});
    if (auto moved = PressAndWait(session, keys, "the file list's highlight moving"); !moved)
      return moved;
  }
  // File1 -> KBD HELP -> COPY FILES -> EXIT -> Dir1, whose highlight stands on the current
  // level, with the subdirectories after it. A frame drawn in ASCII shows no focus: what
  // shows that the keys arrived is the highlight moving.
  for (std::size_t i = 0; i < tree.directories.size(); ++i) {
    std::vector<std::string> keys = {"Down"};
    if (i == 0) keys.insert(keys.begin(), {"Tab", "Tab", "Tab", "Tab"});
    if (auto moved = PressAndWait(session, keys, "the directory list's highlight moving"); !moved)
      return moved;
  }
  session.send_keys({"Enter"});
  if (auto entered = session.wait_for(OneFileListed, "the one file of the last directory");
      !entered)
    return entered;
  // Dir1 -> "*" -> File1.
  if (auto moved = PressAndWait(session, {"Tab", "Tab", "Down"}, "the file highlighted"); !moved)
    return moved;
  session.send_keys({"Enter"});
  if (auto shown = session.wait_for(kMenuCaption); !shown) return shown;
  session.click(18, 30);  // Text
  if (auto shown = session.wait_for(kTextCaption); !shown) return shown;
  session.click(3, 5);  // FS5.0a Cessna
  if (auto shown = session.wait_for("DONE"); !shown) return shown;
  if (auto moved = PressAndWait(session, {"NPage"}, "the description scrolled"); !moved)
    return moved;
  session.click(22, 52);  // DONE
  if (auto gone = session.wait_for([](const ScreenRows& rows) { return !Anywhere(rows, "DONE"); },
                                   "the editor gone");
      !gone)
    return gone;
  session.click(22, 68);  // EXIT
  if (auto ended = session.wait_exit(); !ended) return ended;
  if (session.exit_status() != 0)
    return ::testing::AssertionFailure() << "exit status " << session.exit_status();
  return ::testing::AssertionSuccess();
}

struct WalkRecord {
  std::string output;
  std::string title_before;
  std::string title_after;
};

// The terminal the program is run on: its type, and the character set of its locale.
struct TerminalKind {
  const char* name;
  const char* term;
  const char* locale;  // empty: the harness's UTF-8 one
  OutputEncoding encoding;
  bool installed = true;  // compiled for the test, or only named
};

void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.name; }

// A locale of the test's own, compiled from the system's sources, since few systems have one
// installed that is not UTF-8.
class CompiledLocale {
 public:
  explicit CompiledLocale(const std::string& name) : directory_("veldanor-locale") {
    const std::string charmap = name.substr(name.find('.') + 1);
    const std::string command = "timeout 60 localedef -i " + name.substr(0, name.find('.')) +
                                " -f " + charmap + " '" + directory_.file(name) +
                                "' >/dev/null 2>&1";
    made_ = std::system(command.c_str()) == 0 && fs::exists(directory_.file(name));
  }
  bool made() const { return made_; }
  const std::string& path() const { return directory_.path(); }

 private:
  veldanor::testing::TempDir directory_;
  bool made_ = false;
};

::testing::AssertionResult WalkTree(const Tree& tree, const TerminalKind& kind,
                                    const std::vector<std::string>& environment, WalkRecord& run) {
  const veldanor::testing::TempDir root("veldanor-hostile");
  Build(tree, root.path());
  PaneRecorder recorder;
  SessionOptions options = StartIn(root.path());
  options.environment = environment;
  options.environment.push_back("TERM="s + kind.term);
  options.before_program = recorder.before_program();
  TmuxSession session(options);
  if (auto ready = recorder.ready(); !ready) return ready;
  if (auto shown = session.wait_for(kStartCaption); !shown) return shown;
  run.title_before = recorder.pane_title();
  const ::testing::AssertionResult walked = Walk(session, tree);
  run.output = recorder.settled();
  run.title_after = recorder.pane_title();
  if (!walked) return walked;
  return TerminalRestoredAfter(session, run.output);
}

class HostileInput : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(HostileInput, NoControlByteOfANameOrTextReachesTheTerminal) {
  const TerminalKind& kind = GetParam();
  std::vector<std::string> environment;
  std::optional<CompiledLocale> locale;
  if (kind.locale[0] != '\0') environment.push_back("LC_CTYPE="s + kind.locale);
  if (kind.locale[0] != '\0' && kind.installed) {
    locale.emplace(kind.locale);
    if (!locale->made()) GTEST_SKIP() << "localedef cannot make " << kind.locale;
    environment.push_back("LOCPATH=" + locale->path());
  }
  WalkRecord own, hostile;
  ASSERT_TRUE(WalkTree(HarmlessTree(), kind, environment, own)) << "the harmless walk";
  ASSERT_TRUE(WalkTree(HostileTree(), kind, environment, hostile)) << "the hostile walk";

  // The hostile names were drawn, with a stand-in for each control they hold.
  const std::string stand_in = kind.encoding == OutputEncoding::Utf8 ? "\uFFFD" : "?";
  EXPECT_NE(hostile.output.find(stand_in + "]0;pwned"), std::string::npos);
  EXPECT_NE(hostile.output.find(stand_in + "[2J"), std::string::npos);
  EXPECT_NE(hostile.output.find(stand_in + "]0;pwned" + stand_in + ".old: NOT COPIED"),
            std::string::npos)
      << "the backup's outcome outside the forms";
  const std::vector<std::string> problems =
      ForeignOutput(hostile.output, own.output, kind.encoding);
  std::string listed;
  for (std::size_t i = 0; i < problems.size() && i < 20; ++i) listed += problems[i] + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " foreign pieces of output:\n" << listed;

  EXPECT_EQ(hostile.title_before, own.title_before);
  EXPECT_EQ(hostile.title_after, hostile.title_before);
  EXPECT_EQ(hostile.title_after.find("pwned"), std::string::npos) << hostile.title_after;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, HostileInput,
    ::testing::Values(
        TerminalKind{"Tmux", "tmux-256color", "", OutputEncoding::Utf8},
        TerminalKind{"Xterm", "xterm-256color", "", OutputEncoding::Utf8},
        TerminalKind{"Screen", "screen", "", OutputEncoding::Utf8},
        // An xterm in a Latin-1 locale takes 0x80 to 0x9F as C1 controls.
        TerminalKind{"XtermLatin1", "xterm-256color", "en_US.ISO-8859-1", OutputEncoding::EightBit},
        // The name alone tells the terminal's character set when the locale is missing.
        TerminalKind{"XtermLatin9NotInstalled", "xterm-256color", "fr_FR.ISO-8859-15",
                     OutputEncoding::EightBit, false},
        // The C locale: frames from the terminal's line-drawing set, nothing above ASCII.
        TerminalKind{"XtermCLocale", "xterm-256color", "C", OutputEncoding::EightBit, false}),
    [](const ::testing::TestParamInfo<TerminalKind>& test) { return test.param.name; });

// The title that the hostile test watches does change when an OSC reaches the pane.
TEST(HostileInputProbe, AnOscThatReachesThePaneChangesItsTitle) {
  PaneRecorder recorder;
  SessionOptions options;
  options.before_program = recorder.before_program() + "; printf '\\033]2;probe\\007'";
  TmuxSession session(options);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(session.wait_for(kStartCaption));
  EXPECT_EQ(recorder.pane_title(), "probe");
  EXPECT_FALSE(ForeignOutput(recorder.bytes(), kOwnDrawing).empty());
}

}  // namespace
}  // namespace veldanor::e2e
