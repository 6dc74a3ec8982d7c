// What terminals send besides plain keys, sent as raw bytes to the real program: the keypad in
// application mode, sequences of no key, pasted text, long mouse reports, the terminal taken
// away by a stop and given back, and the prompts outside the forms. No byte of a sequence may
// reach a box or the file.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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

// The program in the directory, with the environment entries added.
SessionOptions StartWith(const AircraftDir& dir, std::vector<std::string> environment) {
  SessionOptions options = StartIn(dir.path());
  options.environment = std::move(environment);
  return options;
}

// "25" typed into the Dry Weight box, and shown there.
::testing::AssertionResult Type25IntoDryWeight(TmuxSession& session) {
  if (auto opened = OpenDryWeight(session); !opened) return opened;
  session.send_text("25");
  return session.wait_for(DryWeightShows("25"), "25 in the box");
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
  ASSERT_TRUE(Type25IntoDryWeight(session));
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
                     "251"},
        // Replies to questions that some other program asked the terminal.
        ValueBoxCase{"ColourReply", "\033]11;rgb:1234/5678/9abc\033\\", {"End"}, "1", "251"},
        ValueBoxCase{"ColourReplyEndingWithBel", "\033]10;rgb:ff/ff/ff\a", {"End"}, "1", "251"},
        ValueBoxCase{"CapabilityReply", "\033P1+r544e=787465726d\033\\", {"End"}, "1", "251"},
        ValueBoxCase{
            "ApcPmAndSos", "\033_G1;OK\033\\\033^9\033\\\033X9\033\\", {"End"}, "1", "251"},
        ValueBoxCase{"CursorAndAttributeReplies",
                     "\033[12;40R\033[?62;22c\033[>41;390;0c",
                     {"End"},
                     "1",
                     "251"},
        ValueBoxCase{"StringsAsUtf8C1Controls",
                     "\xC2\x9D"
                     "11;rgb:0/0/0\xC2\x9C\xC2\x90"
                     "1+r\xC2\x9C\xC2\x9F"
                     "9\xC2\x9C",
                     {"End"},
                     "1",
                     "251"},
        ValueBoxCase{"AltWithACharacterBeyondAscii", "\033\xC3\xA9", {"End"}, "1", "251"}),
    [](const ::testing::TestParamInfo<ValueBoxCase>& test) { return test.param.name; });

// The name screen at the menu's row 18, column 30; the name box's text from row 3, column 30,
// its cursor on the first character.
struct NameBoxCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const NameBoxCase& c, std::ostream* os) { *os << c.name; }

class RawBytesIntoTheNameBox : public ::testing::TestWithParam<NameBoxCase> {};

// Overtyping the first character: the bytes arrive, then "B".
TEST_P(RawBytesIntoTheNameBox, OvertypeNothing) {
  AircraftDir dir(PlaneFile());
  TmuxSession session(StartIn(dir.path()));
  ASSERT_TRUE(OpenTheFile(session));
  session.click(18, 30);
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Test Plane"), "the name"));
  session.send_keys({"IC"});  // overtype
  session.send_bytes(GetParam().bytes);
  session.send_text("B");
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Best Plane"), "the name overtyped"));
  std::string expected = dir.original();
  expected[kName] = 'B';
  EXPECT_TRUE(SameBytes(expected, dir.now()));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RawBytesIntoTheNameBox,
    ::testing::Values(NameBoxCase{"KeypadEnter", "\033OM"},
                      NameBoxCase{"CapabilityAndColourReplies",
                                  "\033P1+r544e=787465726d\033\\\033]11;rgb:1234/5678/9abc\a"}),
    [](const ::testing::TestParamInfo<NameBoxCase>& test) { return test.param.name; });

// The replies and strings in their one-byte C1 forms, where the locale has no UTF-8.
TEST(RawBytesInAnEightBitLocale, StringsIntoAValueBoxTypeNothing) {
  AircraftDir dir(PlaneFile());
  TmuxSession session(StartWith(dir, {"LC_CTYPE=C"}));
  ASSERT_TRUE(Type25IntoDryWeight(session));
  const std::string strings =
      "\x9D"
      "11;rgb:0/0/0\x9C\x90"
      "1+r544e\x9C\x98"
      "9\x9C\x9E"
      "9\x9C\x9F"
      "9\x9C\x9D"
      "0;9\a";
  // Every byte reaches the program as it is: nothing on the way takes them for UTF-8.
  const std::uint64_t before = session.bytes_read();
  session.send_bytes(strings);
  ASSERT_TRUE(session.wait_until_waiting(before + strings.size()));
  session.send_text("1");
  ASSERT_TRUE(session.wait_for(DryWeightShows("251"), "251 in the box and written"));
  EXPECT_TRUE(SameBytes(WithDryWeight(dir.original(), 251), dir.now()));
}

// Sends the bytes, waits until the program has read them and waits for more, then lets the
// time pass: what a user does between two keys, or a slow link inside a sequence.
::testing::AssertionResult SendThenPause(TmuxSession& session, std::string_view bytes,
                                         std::chrono::milliseconds pause) {
  const std::uint64_t before = session.bytes_read();
  session.send_bytes(bytes);
  if (auto read = session.wait_until_waiting(before + bytes.size()); !read) return read;
  std::this_thread::sleep_for(pause);
  return ::testing::AssertionSuccess();
}

// "25" in the Dry Weight box, its cursor at the start; the bytes come in two parts, with a
// pause between; then "1" is typed.
struct PauseCase {
  const char* name;
  const char* escdelay;  // nullptr: the default
  std::string first;
  int pause_ms;
  std::string then;
  std::string shown;  // in the box, and written
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class KeysWithAPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(KeysWithAPause, AreReadAsTheEscapeDelayTells) {
  const PauseCase& c = GetParam();
  AircraftDir dir(PlaneFile());
  std::vector<std::string> environment;
  if (c.escdelay != nullptr) environment.push_back(std::string("ESCDELAY=") + c.escdelay);
  TmuxSession session(StartWith(dir, environment));
  ASSERT_TRUE(Type25IntoDryWeight(session));
  session.send_keys({"Home"});
  ASSERT_TRUE(SendThenPause(session, c.first, std::chrono::milliseconds(c.pause_ms)));
  session.send_bytes(c.then);
  session.send_text("1");
  ASSERT_TRUE(session.wait_for(DryWeightShows(c.shown), c.shown + " in the box and written"));
  EXPECT_TRUE(SameBytes(WithDryWeight(dir.original(), std::stoi(c.shown)), dir.now()));
}

INSTANTIATE_TEST_SUITE_P(
    Delays, KeysWithAPause,
    ::testing::Values(
        // A cursor key whose ESC came alone, as over a slow link: within ESCDELAY it is the
        // key, never "[C" typed.
        PauseCase{"SequenceSplitAfterItsEsc", "1000", "\033", 300, "[C", "215"},
        // Alt+- or Alt+Space ends with the delay: the digits after it are typed.
        PauseCase{"AltMinusThenDigits", nullptr, "\033-", 400, "25", "25125"},
        PauseCase{"AltSpaceThenDigits", nullptr, "\033 ", 400, "25", "25125"},
        // Alt+] alone is a key, not the start of a string that swallows what follows.
        PauseCase{"AltBracketThenDigits", nullptr, "\033]", 400, "25", "25125"}),
    [](const ::testing::TestParamInfo<PauseCase>& test) { return test.param.name; });

// Alt+Backspace whose ESC came alone is still undo, and keeps what can be done again.
TEST(SplitAltBackspace, IsUndoAndKeepsWhatCanBeDoneAgain) {
  AircraftDir dir(PlaneFile());
  TmuxSession session(StartWith(dir, {"ESCDELAY=1000"}));
  ASSERT_TRUE(Type25IntoDryWeight(session));
  ASSERT_TRUE(SendThenPause(session, "\033", std::chrono::milliseconds(300)));
  session.send_bytes("\x7F");
  ASSERT_TRUE(session.wait_for(DryWeightShows("2"), "the 5 undone"));
  EXPECT_TRUE(SameBytes(WithDryWeight(dir.original(), 2), dir.now()));
  session.send_bytes("\x19");  // Ctrl+Y
  ASSERT_TRUE(session.wait_for(DryWeightShows("25"), "the 5 done again"));
  EXPECT_TRUE(SameBytes(WithDryWeight(dir.original(), 25), dir.now()));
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
