// What terminals send besides plain keys, sent as raw bytes to the real program: the keypad in
// application mode, sequences of no key, pasted text, long mouse reports, the terminal taken
// away by a stop and given back, and the prompts outside the forms. No byte of a sequence may
// reach a box or the file.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/tmux_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"
#include "support/terminal_bytes.hpp"

namespace veldanor::e2e {
namespace {

namespace fs = std::filesystem;
using veldanor::testing::OldMouseReport;
using veldanor::testing::PutWord;

// LayoutCode 3: every value lies at its listed offset.
constexpr std::size_t kDryWeight = veldanor::testing::offsets::kDryWeight.offset;
constexpr std::size_t kName = veldanor::testing::offsets::kPlaneName.offset;

std::string PlaneFile() {
  std::string bytes = veldanor::testing::RandomBytes(2048, 77);
  PutWord(bytes, 4, 3);
  PutWord(bytes, kDryWeight, 2560);
  std::string name = "Test Plane";
  name.resize(30, '\0');
  bytes.replace(kName, name.size(), name);
  return bytes;
}

// Screen places: "Aircraft Properties" on the menu at row 6, column 47; on that screen the
// Dry Weight box's text from row 10, column 35, and its current value at row 10, column 42.
::testing::AssertionResult OpenDryWeight(TmuxSession& session) {
  if (auto opened = OpenTheFile(session); !opened) return opened;
  session.click(6, 47);
  if (auto shown = session.wait_for("Dry Weight (lbs):"); !shown) return shown;
  session.click(10, 36);
  return ::testing::AssertionSuccess();
}

ScreenPredicate DryWeightShows(const std::string& text) {
  std::u32string value(text.begin(), text.end());
  value.resize(5, U' ');
  std::u32string label(text.begin(), text.end());
  label.insert(label.begin(), U' ');
  return [value, label](const ScreenRows& rows) {
    return Shows(10, 35, value)(rows) && Shows(10, 42, label)(rows);
  };
}

std::string WithDryWeight(std::string bytes, int value) {
  PutWord(bytes, kDryWeight, static_cast<std::int16_t>(value));
  return bytes;
}

// "25" is typed into the Dry Weight box and Home pressed; then the bytes arrive, then the
// keys and the text, which also show that everything before has been dealt with.
struct ValueBoxCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> then_keys;
  std::string then_typed;
  std::string shown;  // in the box, and written
};
void PrintTo(const ValueBoxCase& c, std::ostream* os) { *os << c.name; }

class RawBytesIntoAValueBox : public ::testing::TestWithParam<ValueBoxCase> {};

TEST_P(RawBytesIntoAValueBox, TypeNothingButTheirKeys) {
  const ValueBoxCase& c = GetParam();
  AircraftDir dir(PlaneFile());
  TmuxSession session(StartIn(dir.path()));
  ASSERT_TRUE(OpenDryWeight(session));
  session.send_text("25");
  ASSERT_TRUE(session.wait_for(DryWeightShows("25"), "25 in the box"));
  session.send_keys({"Home"});

  session.send_bytes(c.bytes);
  if (!c.then_keys.empty()) session.send_keys(c.then_keys);
  session.send_text(c.then_typed);
  ASSERT_TRUE(session.wait_for(DryWeightShows(c.shown), c.shown + " in the box and written"));
  EXPECT_TRUE(SameBytes(WithDryWeight(dir.original(), std::stoi(c.shown)), dir.now()));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RawBytesIntoAValueBox,
    ::testing::Values(
        // A single-line box refuses Enter.
        ValueBoxCase{"KeypadEnter", "\033OM", {"End"}, "1", "251"},
        ValueBoxCase{"KeypadFive", "\033Ou", {"End"}, "1", "5251"},
        ValueBoxCase{"KeypadCharacters", "\033Oq\033Op", {}, "", "1025"},
        ValueBoxCase{"CursorRightInNormalMode", "\033[C", {}, "1", "215"},
        ValueBoxCase{"BracketedPaste", "\033[200~12\033[201~", {}, "", "1225"},
        ValueBoxCase{"FunctionKey", "\033OP\033[15~", {"End"}, "1", "251"},
        ValueBoxCase{"LongUnknownSequence",
                     "\033[?1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22$p",
                     {"End"},
                     "1",
                     "251"},
        ValueBoxCase{
            "LongMouseReport", "\033[<0;123456789012345678901234567890;5M", {"End"}, "1", "251"},
        // A press of the old encoding on the box's last cell moves the cursor there.
        ValueBoxCase{"OldEncodingClick",
                     OldMouseReport(0, 10, 39) + OldMouseReport(3, 10, 39),
                     {},
                     "1",
                     "251"}),
    [](const ::testing::TestParamInfo<ValueBoxCase>& test) { return test.param.name; });

// The name screen at the menu's row 18, column 30; the name box's text from row 3, column 30,
// its cursor on the first character.
TEST(RawBytesIntoTheNameBox, KeypadEnterOvertypesNothing) {
  AircraftDir dir(PlaneFile());
  TmuxSession session(StartIn(dir.path()));
  ASSERT_TRUE(OpenTheFile(session));
  session.click(18, 30);
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Test Plane"), "the name"));
  session.send_keys({"IC"});  // overtype
  session.send_bytes("\033OM");
  session.send_text("B");
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Best Plane"), "the name overtyped"));
  std::string expected = dir.original();
  expected[kName] = 'B';
  EXPECT_TRUE(SameBytes(expected, dir.now()));
}

bool InputModesOn(const TmuxSession& session) {
  const PaneModes modes = session.modes();
  return modes.alternate_screen && modes.mouse_reporting && modes.sgr_mouse &&
         modes.application_cursor_keys;
}

// The program is stopped and continued, and whoever has the terminal meanwhile changes it;
// before the next key is read the program must have set its modes again and redrawn.
struct StopCase {
  const char* name;
  bool job_control;
  void (*stop_and_continue)(TmuxSession& session);
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedAndContinued : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedAndContinued, TakesTheTerminalBackBeforeTheNextKey) {
  const StopCase& c = GetParam();
  AircraftDir dir(PlaneFile());
  SessionOptions options = StartIn(dir.path());
  options.job_control = c.job_control;
  TmuxSession session(options);
  ASSERT_TRUE(OpenDryWeight(session));
  session.send_text("25");
  ASSERT_TRUE(session.wait_for(DryWeightShows("25"), "25 in the box"));
  session.send_keys({"Home"});
  ASSERT_TRUE(InputModesOn(session));

  c.stop_and_continue(session);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(session.wait_for(
      [&session](const ScreenRows& rows) {
        return InputModesOn(session) && DryWeightShows("25")(rows);
      },
      "the modes set again and the screen drawn again"));
  // Right as a terminal sends it in the cursor keys' normal mode.
  session.send_bytes("\033[C");
  session.send_text("1");
  ASSERT_TRUE(session.wait_for(DryWeightShows("215"), "215 in the box and written"));
  EXPECT_TRUE(SameBytes(WithDryWeight(dir.original(), 215), dir.now()));
}

void CtrlZAndFg(TmuxSession& session) {
  session.send_keys({"C-z"});
  ASSERT_TRUE(
      session.wait_for([&session](const ScreenRows&) { return session.times_stopped() > 0; },
                       "the program stopped"));
}

void StopResetAndContinue(TmuxSession& session) {
  ASSERT_TRUE(session.send_signal(SIGSTOP));
  session.reset_terminal();
  ASSERT_TRUE(session.wait_for([&session](const ScreenRows&) { return !InputModesOn(session); },
                               "the modes off"));
  ASSERT_TRUE(session.send_signal(SIGCONT));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedAndContinued,
    ::testing::Values(StopCase{"CtrlZAndFg", true, CtrlZAndFg},
                      StopCase{"StopSignalWhileTheTerminalIsReset", false, StopResetAndContinue}),
    [](const ::testing::TestParamInfo<StopCase>& test) { return test.param.name; });

// COPY clicked with the mouse: the list of outcomes waits for a key or a press; the click's
// own release, motion and the wheel do not end it.
TEST(CopyOutcomes, StayUntilAKeyOrAPressNotForAReleaseMotionOrTheWheel) {
  AircraftDir dir(PlaneFile());
  ASSERT_TRUE(fs::create_directory(dir.path() / "TEST.OLD"));  // the copy fails
  TmuxSession session(StartIn(dir.path()));
  ASSERT_TRUE(session.wait_for(kStartCaption));
  // COPY FILES on the start screen, then COPY on the reminder, both clicked.
  session.click(14, 45);
  ASSERT_TRUE(session.wait_for("Would you like"));
  session.send_keys({"Enter"});  // YES
  ASSERT_TRUE(session.wait_for("Please make sure"));
  session.click(13, 54);
  ASSERT_TRUE(session.wait_for("TEST.AIR -> TEST.OLD: NOT COPIED"));
  ASSERT_TRUE(session.wait_for("Press any key to continue"));

  const std::string not_presses =
      "\033[<0;20;5m\033[<32;21;5M\033[<35;22;5M\033[<64;20;5M"
      "\033[<65;20;5M" +
      OldMouseReport(3, 4, 19) + OldMouseReport(64, 4, 19);
  const std::uint64_t read_before = session.bytes_read();
  session.send_bytes(not_presses);
  ASSERT_TRUE(session.wait_until_waiting(read_before + not_presses.size()));
  EXPECT_EQ(session.terminal_mode().c_lflag & ISIG, 0u) << "the prompt's raw mode has ended";
  EXPECT_TRUE(Anywhere(session.screen(), "Press any key to continue")) << session.dump();

  session.send_bytes("\033[<0;20;5M");  // a press of the left button
  ASSERT_TRUE(session.wait_for("COPY FAILED!"));
  EXPECT_FALSE(Anywhere(session.screen(), "Press any key to continue")) << session.dump();
}

// Only the left button presses: the middle and right buttons, the buttons beyond the wheel and
// a left button held with motion, each pressed and released over EXIT on the start screen, in
// either encoding, leave the program running; a left click there then ends it.
TEST(MouseButtons, OnlyTheLeftButtonPressesAButton) {
  AircraftDir dir(PlaneFile());
  TmuxSession session(StartIn(dir.path()));
  ASSERT_TRUE(session.wait_for(kStartCaption));
  // EXIT, the start screen's Command1, has its middle at row 17, column 39 (from 0).
  const auto sgr = [](int button) {
    const std::string place = std::to_string(button) + ";40;18";
    return "\033[<" + place + "M\033[<" + place + "m";
  };
  const std::string not_left_presses = sgr(1) + sgr(2) + sgr(2 + 16) + sgr(1 + 4) + sgr(128) +
                                       sgr(129) + sgr(130) + sgr(32) + OldMouseReport(1, 17, 39) +
                                       OldMouseReport(3, 17, 39) + OldMouseReport(2, 17, 39) +
                                       OldMouseReport(3, 17, 39);
  const std::uint64_t read_before = session.bytes_read();
  session.send_bytes(not_left_presses);
  const ::testing::AssertionResult dealt_with =
      session.wait_until_waiting(read_before + not_left_presses.size());
  ASSERT_NE(session.program_pid(), -1) << "a press that is not the left button's ended it";
  ASSERT_TRUE(dealt_with);
  EXPECT_TRUE(Anywhere(session.screen(), kStartCaption)) << session.dump();

  session.click(17, 39);
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
}

}  // namespace
}  // namespace veldanor::e2e
