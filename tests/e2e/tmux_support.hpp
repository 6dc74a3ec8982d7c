#pragma once

// Runs the real program in a detached tmux session, as a user at an 80 x 25 terminal would,
// and reads back what the terminal shows.
//
//   veldanor::e2e::TmuxSession session;  // starts the program in a fresh directory
//   ASSERT_TRUE(session.wait_for("VELDANOR 2.2"));  // polls; fails with the screen
//   session.send_keys({"Tab", "Tab", "Enter"});  // tmux key names
//   session.click(17, 38);  // left press and release; row and column from 0
//   ASSERT_TRUE(session.wait_exit());
//   EXPECT_EQ(session.exit_status(), 0);
//
// Every session has its own tmux server on a socket in its own temporary directory, reads no
// tmux configuration, and is killed with its server when the object goes (or, should the test
// process die, within a second or so after it). The program runs under `sh -c`, which
// records its exit status and the terminal's mode (stty -g) before and after it, then stays,
// so that the terminal can be looked at as the program left it. Every wait has a timeout and
// fails with the screen in its message: no test can hang.
//
// Tests run as root without any terminal of their own (CI); tmux needs none for a detached
// session.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {

using ScreenRows = std::vector<std::string>;  // one UTF-8 string per row, trailing blanks cut
using ScreenPredicate = std::function<bool(const ScreenRows&)>;

inline constexpr std::chrono::milliseconds kDefaultTimeout{10000};

// The captions by which a test knows the start screen, the menu and the name screen.
inline constexpr std::string_view kStartCaption = "VELDANOR 2.2";
inline constexpr std::string_view kMenuCaption = "Choose which parameter you wish to modify";
inline constexpr std::string_view kTextCaption =
    "Choose a white box, PRESS INSERT, then type-over text";

struct SessionOptions {
  // Where the program starts; empty: a fresh empty directory of the session's own.
  std::filesystem::path working_directory;
  // What runs instead of the built binary (a script that starts it); empty: the binary.
  std::filesystem::path program;
  // The program's command-line arguments; none by default.
  std::vector<std::string> arguments;
  // "NAME=value" entries added to the program's environment, after (and so over) the
  // defaults: TERM=tmux-256color (16 colours, mouse) and LC_CTYPE=C.UTF-8. "-NAME" removes
  // a variable instead.
  std::vector<std::string> environment;
  int cols = 80;
  int rows = 25;
  // Files for the program's standard input and output (relative ones in the working
  // directory); empty: the terminal.
  std::filesystem::path stdin_from;
  std::filesystem::path stdout_to;
  // Shell commands run just before the program and for it alone, e.g. limits:
  // "ulimit -f 0; trap '' XFSZ" makes every write into a file fail.
  std::string before_program;
  // The program runs as a job of a shell with job control: the key C-z stops it, and the
  // shell brings it back at once with fg, as a user would; times_stopped() counts the stops.
  bool job_control = false;
};

// The terminal state of the pane, as tmux tracks it.
struct PaneModes {
  bool alternate_screen = false;
  bool cursor_visible = false;
  bool mouse_reporting = false;  // any mouse mode: 1000, 1002 or 1003
  bool sgr_mouse = false;        // 1006
  bool application_cursor_keys = false;
  int cursor_row = -1;  // where the cursor stands, from 0
  int cursor_col = -1;
};

// One cell of the pane with its attributes. Colours are tmux's numbers: 0-7 normal, 8-15
// bright, up to 255 for 256-colour codes; -1 is the terminal's default.
struct StyledCell {
  std::string glyph = " ";  // UTF-8
  int fore = -1;
  int back = -1;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  // Drawn from the terminal's line-drawing set: the glyph is the set's letter ('q' a line).
  bool line_drawing = false;
  friend bool operator==(const StyledCell&, const StyledCell&) = default;
};
using StyledRows = std::vector<std::vector<StyledCell>>;

// A directory of the test's own holding one aircraft file, TEST.AIR, with the given bytes, so
// that what the program wrote can be compared with what the file held at the start.
class AircraftDir {
 public:
  explicit AircraftDir(std::string bytes, std::string_view prefix = "veldanor-e2e");
  std::filesystem::path path() const { return dir_.path(); }
  std::filesystem::path file() const { return dir_.file("TEST.AIR"); }
  const std::string& original() const { return bytes_; }
  std::string now() const;  // the file's bytes as they are on disk now

 private:
  testing::TempDir dir_;
  std::string bytes_;
};

// An aircraft file for the engines screen: random bytes of LayoutCode 4, which moves every value
// six bytes past its listed offset, with 2 engines and an overspeed warning of -498.
std::string EnginesFile();
inline constexpr std::size_t kEnginesFileEngineCount =
    testing::offsets::kEngineCount.at(testing::offsets::kLayout4.shift);
inline constexpr std::size_t kEnginesFileOverspeed =
    testing::offsets::kOverspeedWarning.at(testing::offsets::kLayout4.shift);

// A screen row as one code point per column (padded to at least 80), so that columns can be
// counted.
std::u32string Columns(const std::string& utf8);
// True once the screen shows the text at the row and column.
ScreenPredicate Shows(int row, int col, std::u32string text);
bool Anywhere(const ScreenRows& rows, std::string_view text);

class TmuxSession {
 public:
  explicit TmuxSession(SessionOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name: "Tab", "BTab", "Enter", "Space", "Escape", "Up", "Down", "IC" (Insert),
  // "DC" (Delete), "BSpace", "Home", "End", "PPage", "NPage", "C-c", or a single character.
  void send_keys(const std::vector<std::string>& keys);
  // Literal text, typed as is.
  void send_text(std::string_view text);
  // Bytes exactly as a terminal writes them to the program, in one write: UTF-8 of a typed
  // character, escape sequences of keys, mouse reports; nothing is looked up as a key name.
  void send_bytes(std::string_view bytes);
  // A left-button press and release at a cell of the pane (from 0), as an SGR mouse report
  // on the program's input, which is what a terminal with SGR reporting switched on sends.
  void click(int row, int col);
  // One notch of the mouse wheel over a cell (from 0), as an SGR report: the button 64 turns it
  // up, 65 down.
  void turn_wheel(int row, int col, bool down);
  // Grows or shrinks the terminal; the program gets SIGWINCH.
  void resize(int cols, int rows);
  // Resets the pane's terminal as another program may leave it: the keypad, cursor-key and
  // mouse modes off and the screen cleared (the alternate screen stays).
  void reset_terminal();

  ScreenRows screen() const;
  // Every cell of the pane, rows and columns from 0, with its colours and attributes.
  StyledRows styled_screen() const;
  // The screen with row numbers, for failure messages.
  std::string dump() const;

  // Polls about every 50 ms until the text is on the screen or the predicate holds.
  ::testing::AssertionResult wait_for(std::string_view text,
                                      std::chrono::milliseconds timeout = kDefaultTimeout) const;
  ::testing::AssertionResult wait_for(const ScreenPredicate& predicate, std::string_view what,
                                      std::chrono::milliseconds timeout = kDefaultTimeout) const;

  // The program's process, once it runs (-1 if it does not, or no longer).
  pid_t program_pid() const;
  // Waits for the program to run, then sends it the signal.
  ::testing::AssertionResult send_signal(int signal_number,
                                         std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits until the program and its shell have ended; then exit_status() is the program's
  // status as the shell saw it (128 + n when signal n ended it).
  ::testing::AssertionResult wait_exit(std::chrono::milliseconds timeout = kDefaultTimeout);
  int exit_status() const { return exit_status_; }

  PaneModes modes() const;
  // The row of the cursor, from 0.
  int cursor_row() const;
  // The line discipline's mode of the pane's terminal now (the program's own while it runs).
  termios terminal_mode() const;

  // How often the shell's job control saw the program stop (SessionOptions::job_control).
  int times_stopped() const;
  // Every byte that the program has read so far, from any descriptor, as the kernel counts.
  std::uint64_t bytes_read() const;
  // Waits until the program has read `total` bytes in all and waits in poll for more input,
  // so that everything sent before has been dealt with.
  ::testing::AssertionResult wait_until_waiting(
      std::uint64_t total, std::chrono::milliseconds timeout = kDefaultTimeout);
  // `stty -g` of the terminal just before the program started and just after it ended.
  std::string terminal_mode_before() const;
  std::string terminal_mode_after() const;
  // `stty -a` of the pane's terminal now, as the program has set it while it runs.
  std::string terminal_settings_now() const;

  const std::filesystem::path& working_directory() const { return working_directory_; }

 private:
  std::string tmux(std::vector<std::string> arguments, bool check = true) const;

  testing::TempDir base_directory_{"veldanor-e2e"};  // removed once the server is killed
  std::filesystem::path base_ = base_directory_.path();
  std::filesystem::path socket_;
  std::filesystem::path working_directory_;
  int exit_status_ = -1;
};

// Whether a file holds the expected bytes; else its size or the first byte that differs.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual);

// Options that start the program in the directory.
SessionOptions StartIn(const std::filesystem::path& directory);
SessionOptions StartIn(const AircraftDir& dir);
// From the start screen in an aircraft directory: the one file highlighted and opened, and the
// parameter menu in front.
::testing::AssertionResult OpenTheFile(TmuxSession& session);

// Parses the output of `capture-pane -p -e` into cells; used by styled_screen().
StyledRows ParseStyledCapture(std::string_view capture);

}  // namespace veldanor::e2e
