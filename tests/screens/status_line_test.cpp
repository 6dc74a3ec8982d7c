// What the status line says as the program runs, headless: why a keystroke was refused, what
// an undo or redo did, for a few seconds of the program's own clock; the open file; the mode.

#include "app/status_line.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "app/program_exit.hpp"
#include "files/error_text.hpp"
#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using forms::Key;
using screens::FormId;
using testing::Session;
using testing::WithLayoutCode;

// Every byte 'A' (names and descriptions full to their last byte, every word 16705), at the
// layout that shifts nothing.
std::string FullFile() { return WithLayoutCode(std::string(4096, 'A'), 3); }

forms::StatusLine Status(Session& s) { return app::StatusLineOf(s.program()); }

void OpenEngines(Session& s) { s.click(FormId::Chpar, "Check1"); }
void OpenNames(Session& s) { s.click(FormId::Chpar, "Check9"); }

struct RefusalCase {
  const char* name;
  std::function<void(Session&)> reach;    // the screen, and the keys before the refused one
  std::function<void(Session&)> refused;  // the keystroke that is refused
  std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// A refused keystroke beeps, writes nothing and says why; the reason is decided where the
// refusal is: the conversion of the box's text, the room of a field, the undo steps.
TEST_P(Refusals, SayWhyOnTheStatusLine) {
  const RefusalCase& c = GetParam();
  Session s(FullFile());
  c.reach(s);
  EXPECT_EQ(Status(s).message, "");
  const std::string before = s.bytes();
  const int beeps = s.beeps();
  c.refused(s);
  EXPECT_EQ(s.beeps(), beeps + 1);
  EXPECT_EQ(s.bytes(), before);
  EXPECT_EQ(Status(s).message, c.message);
}

const auto kTypeInEngines = [](std::string typed) {
  return [typed](Session& s) {
    OpenEngines(s);
    s.type(typed);
  };
};
const auto kType = [](std::string typed) { return [typed](Session& s) { s.type(typed); }; };
const auto kPress = [](Key key) { return [key](Session& s) { s.press(key); }; };

INSTANTIATE_TEST_SUITE_P(
    Reasons, Refusals,
    ::testing::Values(
        RefusalCase{"above_the_range", kTypeInEngines("4000"), kType("0"),
                    "40000 is more than 32767: not written"},
        RefusalCase{"below_the_range", kTypeInEngines("-4000"), kType("0"),
                    "-40000 is less than -32768: not written"},
        RefusalCase{"exponent", kTypeInEngines("1e"), kType("9"),
                    "1e9 is more than 32767: not written"},
        RefusalCase{"a_fraction_rounded_up", kTypeInEngines("32767."), kType("5"),
                    "32767.5 is more than 32767: not written"},
        RefusalCase{"hexadecimal_beyond_16_bits", kTypeInEngines("&H1000"), kType("0"),
                    "&H10000 is more than 32767: not written"},
        RefusalCase{"suffix_of_a_whole_number", kTypeInEngines("1.5"), kType("%"),
                    "not a number: '%' after 1.5"},
        RefusalCase{"suffix_after_hexadecimal",
                    [](Session& s) {
                      OpenEngines(s);
                      s.type("&H1000%");
                      s.press(Key::Left);
                    },
                    kType("0"), "not a number: '%' after &H10000"},
        RefusalCase{"enter_in_a_value_box", kTypeInEngines("3"), kPress(Key::Enter),
                    "a box of one line takes no Enter"},
        RefusalCase{"no_byte_in_the_code_page", kTypeInEngines(""), kType("€"),
                    "'€' cannot be written: the file has no byte for it"},
        RefusalCase{"plane_name_full",
                    [](Session& s) {
                      OpenNames(s);
                      s.press(Key::End);
                    },
                    kType("B"), "the name holds at most 30 characters"},
        RefusalCase{"reference_file_full",
                    [](Session& s) {
                      OpenNames(s);
                      s.press(Key::Tab);
                      s.press(Key::End);
                    },
                    kType("B"), "the reference file holds at most 12 characters"},
        RefusalCase{"description_full",
                    [](Session& s) {
                      OpenNames(s);
                      s.click(FormId::text, "Check1");  // FS5.0a Cessna
                    },
                    kPress(Key::Enter), "the description holds at most 256 characters"},
        RefusalCase{"nothing_to_undo", [](Session&) {}, kPress(Key::Undo), "nothing to undo"},
        RefusalCase{"nothing_to_redo", kTypeInEngines("3"), kPress(Key::Redo), "nothing to redo"}),
    [](const ::testing::TestParamInfo<RefusalCase>& test) { return test.param.name; });

TEST(StatusLine, UndoAndRedoSayWhichStepTheyTookWithoutABeep) {
  Session s(FullFile());
  OpenEngines(s);
  s.type("3");
  const int beeps = s.beeps();
  s.press(Key::Undo);
  EXPECT_EQ(Status(s).message, "undone: Number of Engines 3 -> 16705");
  s.press(Key::Redo);
  EXPECT_EQ(Status(s).message, "redone: Number of Engines 16705 -> 3");
  EXPECT_EQ(s.beeps(), beeps);
}

// The message lasts its few seconds on the program's clock, a newer one takes its place and
// its time, and then the line names the open file again.
TEST(StatusLine, AMessageLastsItsTimeThenTheOpenFileShowsAgain) {
  Session s(FullFile());
  const std::string path = (std::filesystem::current_path() / "TEST.AIR").string();
  EXPECT_EQ(Status(s), (forms::StatusLine{path, "", true}));
  EXPECT_EQ(s.app().message_time_left(), std::nullopt);
  OpenEngines(s);
  s.type("40000");
  EXPECT_EQ(s.app().message_time_left(), forms::kMessageTime);
  s.advance(forms::kMessageTime - std::chrono::milliseconds(1000));
  EXPECT_EQ(Status(s).message, "40000 is more than 32767: not written");
  EXPECT_EQ(s.app().message_time_left(), std::chrono::milliseconds(1000));

  s.press(Key::Enter);
  EXPECT_EQ(Status(s).message, "a box of one line takes no Enter");
  s.advance(forms::kMessageTime - std::chrono::milliseconds(1));
  EXPECT_EQ(Status(s).message, "a box of one line takes no Enter");
  s.advance(std::chrono::milliseconds(1));
  // The engines screen's box has the focus, so its field's name follows the path.
  EXPECT_EQ(Status(s), (forms::StatusLine{path + "  engine-count", "", true}));
  EXPECT_EQ(s.app().message_time_left(), std::nullopt);

  s.press(Key::Insert);
  EXPECT_EQ(Status(s), (forms::StatusLine{path + "  engine-count", "", false}));
}

// A file that may only be read says so as it opens, from the start screen as a user opens
// it; the edit that then ends the program leaves the report as it was and a line for standard
// error that names the file and the system's reason.
TEST(StatusLine, AFileThatCanOnlyBeReadSaysSoOnOpening) {
  testing::TempDir dir("veldanor-read-only");
  const std::string original = FullFile();
  testing::WriteFile(dir.file("RO.AIR"), original);
  const testing::ReadOnlyFile read_only(dir.file("RO.AIR"));
  if (!read_only.active()) GTEST_SKIP() << "the file cannot be made read-only for this user";
  testing::HeadlessRun run(dir.path());
  forms::Form& start = run.form(FormId::Testform);
  forms::FileList& files = run.screens().start_lists().files;
  const auto [row, col] = testing::ListEntryCell(start, files, 0);
  run.click(row, col);
  run.click(row, col);  // a double-click opens it
  ASSERT_TRUE(run.program().file.is_open());
  ASSERT_EQ(run.program().file.access(), air::Access::ReadOnly);
  const int why = run.program().file.write_refusal();
  EXPECT_TRUE(why == EACCES || why == EPERM) << why;
  const std::string reason = files::ErrorText(why);
  EXPECT_EQ(app::StatusLineOf(run.program()).message,
            "read-only (" + reason + "): an edit ends the program");
  EXPECT_EQ(run.beeps(), 0);

  run.click(FormId::Chpar, "Check1");
  run.click(FormId::Engs, "Text1");
  const app::ProgramExit exit = run.expect_exit([&] { run.type("3"); });
  EXPECT_EQ(app::FailureReport(exit),
            "Path/File access error in module ENGS     at address 0002:0203");
  EXPECT_EQ(app::ReadOnlyNote(run.program()),
            "veldanor: " + dir.file("RO.AIR") + ": opened for reading only: " + reason);
  EXPECT_EQ(testing::ReadFile(dir.file("RO.AIR")), original);
}

// A file opened for reading and writing has no such note, nor has no file at all.
TEST(StatusLine, OnlyAReadOnlyFileHasANoteAfterTheReport) {
  Session s(FullFile());
  EXPECT_EQ(app::ReadOnlyNote(s.program()), "");
  EXPECT_EQ(Status(s).message, "");
  s.program().file.close();
  EXPECT_EQ(app::ReadOnlyNote(s.program()), "");
}

}  // namespace
}  // namespace veldanor
