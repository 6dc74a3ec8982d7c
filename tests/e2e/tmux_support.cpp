/*
 * Runs the program under test in a tmux server of its own, sends keys and mouse reports to its
 * pane, and reads back the screen, the terminal modes and the exit status. The constructor builds
 * one shell script that records the terminal mode, runs the program and leaves small files in the
 * session's base directory, from which the outcome is read later. Questions about the live program
 * go through tmux commands or /proc. The program runs at its own pace, so a caller waits for a
 * visible effect before it relies on one, and the exit status is set once wait_exit has succeeded.
 */
#include "e2e/tmux_support.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "text/utf8.hpp"

extern char** environ;

namespace veldanor::e2e {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Serves both as the poll timeout in Run and as the pause between two looks in the waiting loops,
// so a wait can overrun its deadline by about this much plus the time of a tmux command.
constexpr milliseconds kPollInterval{50};
constexpr milliseconds kCommandTimeout{10000};
constexpr std::string_view kSession = "veldanor";
// Must name the session in kSession. Window 0 and pane 0 hold because the server starts with
// /dev/null as its configuration, so no user setting can renumber them.
constexpr std::string_view kPane = "veldanor:0.0";

// The status follows the shell's convention: the command's own code, 127 when it could not be
// executed, or 128 plus the number of the signal that ended it.
struct CommandResult {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs a command without a shell and with the caller's environment less tmux's own markers,
// so that a test started inside tmux does not talk to the user's server. Killed when it
// outlasts the timeout.
CommandResult Run(const std::vector<std::string>& arguments, milliseconds timeout) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (text.starts_with("TMUX=") || text.starts_with("TMUX_PANE=")) continue;
    environment.emplace_back(text);
  }
  // The pointers are taken once both string vectors are complete, because a growing vector moves
  // its strings and would leave them dangling. Both arrays end in a null pointer, as exec
  // requires, and all of this happens before the fork, so the child need not allocate. The
  // const_cast is for exec's signature; exec does not write to the arguments.
  std::vector<char*> argv, envp;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int pipe_ends[2];
  // Close-on-exec removes the child's original pipe ends at the exec. The copies that dup2 makes
  // do not inherit the flag, so the command keeps its output and nothing else of the pipe.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // With /dev/null as input the command can neither wait for the test's input nor consume it. If
    // the exec fails, _exit leaves without running the test's exit handlers or flushing its copied
    // buffers a second time.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::dup2(pipe_ends[1], STDERR_FILENO);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);

  CommandResult result;
  const auto deadline = Clock::now() + timeout;
  bool exited = false;
  int status = 0;
  // The loop ends on end of file, on the child's end or at the deadline. End of file can be seen
  // because the parent closed its own write end above; otherwise the parent itself would count as
  // a writer.
  for (;;) {
    pollfd readable{pipe_ends[0], POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(kPollInterval.count()));
    if (ready > 0) {
      char buffer[4096];
      const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
      if (got > 0) {
        result.output.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      // End of file can come before the child has been reaped. In that case exited stays false and
      // the blocking waitpid below the loop collects it.
      if (got == 0) break;  // every writer is gone
    }
    // A daemon that it started (the tmux server) may keep the pipe open: the command's own
    // end is what counts.
    if (!exited && ::waitpid(child, &status, WNOHANG) == child) {
      exited = true;
      ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
      // The child may have written between the last poll and its end, so the rest is drained here.
      // The pipe is non-blocking by now, so an empty pipe that a daemon still holds open ends the
      // loop instead of hanging it.
      char buffer[4096];
      ssize_t got;
      while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(got));
      }
      break;
    }
    if (Clock::now() > deadline) {
      ::kill(child, SIGKILL);
      break;
    }
  }
  ::close(pipe_ends[0]);
  if (!exited) ::waitpid(child, &status, 0);
  // A command killed at the deadline is reported as 137, from 128 plus 9 for SIGKILL, so callers
  // that test for a status other than 0 treat a timeout as a failure.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Within single quotes the shell takes everything literally except the quote itself, which has to
// close the string, stand escaped and open it again: it's becomes 'it'\''s'. An empty word becomes
// '' and so remains an argument.
std::string Quoted(const std::string& word) {
  std::string out = "'";
  for (const char ch : word) {
    if (ch == '\'') {
      out += "'\\''";
    } else {
      out += ch;
    }
  }
  return out + "'";
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A final newline adds no row: "a\n\nb\n" gives "a", "" and "b". Empty text gives no rows at all,
// so callers check the size before they index.
ScreenRows SplitRows(const std::string& text) {
  ScreenRows rows;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      rows.push_back(text.substr(start));
      break;
    }
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// Links are resolved because program_pid compares this path with /proc's exe link, which names the
// real file. Throws when the binary does not exist.
fs::path ProgramPath() { return fs::canonical(VELDANOR_BINARY); }

// The children of a process, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  // Entries whose name is not a whole number are no processes and are skipped. In "12 (a) b) S 77
  // ..." the last parenthesis is the one after b, so the state reads as S and the parent as 77.
  // The result is a snapshot: a child may have ended by the time it is used.
  std::vector<pid_t> children;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    const std::string stat = testing::ReadFileIfAny(fs::path("/proc") / entry->d_name / "stat");
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent) children.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  return children;
}

// Applies the codes of one sequence to the pen from left to right, so later ones win. Empty
// parameters still give one code, which counts as 0 and resets. For "1;38;5;12" the pen turns
// bold, then 38 takes the two codes after it and sets the foreground to 12.
void ApplySgr(std::string_view parameters, StyledCell& pen) {
  std::vector<std::string> codes;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = parameters.find(';', start);
    codes.emplace_back(parameters.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  auto number = [](const std::string& code) {
    const std::string main = code.substr(0, code.find(':'));  // "4:2" is an underline style
    return main.empty() ? 0 : std::atoi(main.c_str());
  };
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = number(codes[i]);
    // Both "4:0" and "4:2" come out of number as 4, so the full text has to tell underlining
    // switched off from an underline style.
    const bool subparameter_off = codes[i] == "4:0";
    if (code == 0) {
      // The character set is no attribute of SGR: tmux switches it with SO and SI alone.
      const bool line_drawing = pen.line_drawing;
      pen = StyledCell{};
      pen.line_drawing = line_drawing;
    } else if (code == 1) {
      pen.bold = true;
    } else if (code == 22) {
      pen.bold = false;
    } else if (code == 4) {
      pen.underline = !subparameter_off;
    } else if (code == 24) {
      pen.underline = false;
    } else if (code == 7) {
      pen.reverse = true;
    } else if (code == 27) {
      pen.reverse = false;
    } else if (code >= 30 && code <= 37) {
      pen.fore = code - 30;
    } else if (code == 39) {
      pen.fore = -1;
    } else if (code >= 40 && code <= 47) {
      pen.back = code - 40;
    } else if (code == 49) {
      pen.back = -1;
    } else if (code >= 90 && code <= 97) {
      // The bright colours become 8 to 15, the numbers that the palette form uses, so 91 and
      // 38;5;9 both give 9 and compare equal.
      pen.fore = code - 90 + 8;
    } else if (code >= 100 && code <= 107) {
      pen.back = code - 100 + 8;
    } else if ((code == 38 || code == 48) && i + 1 < codes.size()) {
      int& target = code == 38 ? pen.fore : pen.back;
      if (number(codes[i + 1]) == 5 && i + 2 < codes.size()) {
        target = number(codes[i + 2]);
        i += 2;
      } else if (number(codes[i + 1]) == 2 && i + 4 < codes.size()) {
        // 256 lies outside the palette's 0 to 255, and all true colours share it. The components
        // must be skipped, or 38;2;1;7;4 would also switch on bold, reverse and underline.
        target = 256;  // a true colour: none of the palette
        i += 4;
      }
    }
  }
}

}  // namespace

// Walks the capture byte by byte with one pen: escape sequences change the pen, and a character
// becomes a cell with a copy of it. So "\033[1mA\nB" gives two rows of one bold cell each.
StyledRows ParseStyledCapture(std::string_view capture) {
  StyledRows rows(1);
  StyledCell pen;  // tmux carries attributes over from one line to the next
  for (std::size_t i = 0; i < capture.size();) {
    const auto byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
    } else if (byte == 0x0E || byte == 0x0F) {  // SO and SI: into and out of line drawing
      pen.line_drawing = byte == 0x0E;
      ++i;
    } else if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      // A CSI sequence ends at its first byte from 0x40 to 0x7E. Those that do not end in 'm' are
      // dropped without a cell. If the capture stops in the middle of one, i moves past the end
      // and the loop finishes.
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      if (end < capture.size() && capture[end] == 'm') {
        ApplySgr(capture.substr(i + 2, end - i - 2), pen);
      }
      i = end + 1;
    } else if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == ']') {
      // An OSC (hyperlink) ends at BEL or ESC backslash.
      std::size_t end = i + 2;
      while (end < capture.size() && capture[end] != '\a' &&
             !(capture[end] == 0x1B && end + 1 < capture.size() && capture[end + 1] == '\\')) {
        ++end;
      }
      i = end + (end < capture.size() && capture[end] == '\a' ? 1 : 2);
    } else {
      // A cell takes a whole UTF-8 character, so é fills one cell although it has two bytes.
      // Counting bytes would shift the columns after it.
      const std::size_t length = text::Utf8CharacterLength(capture, i);
      StyledCell cell = pen;
      cell.glyph = std::string(capture.substr(i, length));
      rows.back().push_back(std::move(cell));
      i += length;
    }
  }
  if (rows.size() > 1 && rows.back().empty()) rows.pop_back();  // after the final newline
  return rows;
}

TmuxSession::TmuxSession(SessionOptions options) {
  // The session and pane names are fixed, so it is the separate socket that keeps this server
  // apart from those of other sessions.
  socket_ = base_ / "tmux.sock";
  working_directory_ = options.working_directory;
  if (working_directory_.empty()) {
    working_directory_ = base_ / "work";
    fs::create_directories(working_directory_);
  }

  // TERM: tmux's own entry gives 16 colours (of 256) and the mouse; the program switches
  // SGR reporting on itself. LC_ALL would override the character type the program sets.
  std::vector<std::string> unset = {"TMUX", "TMUX_PANE", "NO_COLOR", "LC_ALL"};
  std::vector<std::string> assignments = {"TERM=tmux-256color", "LC_CTYPE=C.UTF-8"};
  // An entry is either "NAME=value" to set or "-NAME" to unset. "-TERM" adds TERM to the unset
  // names and drops the default. "TERM=dumb" is appended after the default, and env lets the later
  // assignment win.
  for (const std::string& entry : options.environment) {
    if (entry.starts_with("-")) {
      unset.push_back(entry.substr(1));
      // env sets after it unsets: a default of the same name must not come back.
      std::erase_if(assignments, [&entry](const std::string& assignment) {
        return assignment.starts_with(entry.substr(1) + "=");
      });
    } else {
      assignments.push_back(entry);
    }
  }
  // Builds a line such as env -u 'TMUX' 'TERM=dumb' '/path/program' 'argument' <'/dev/null'. As
  // env replaces itself with the program, the program stays a direct child of the pane's shell,
  // which is where program_pid looks for it.
  std::string program = "env";
  // Appended piece by piece: GCC 12 warns falsely of overlapping copies in "x" + string.
  auto add = [&program](std::string_view separator, const std::string& word) {
    program += separator;
    program += Quoted(word);
  };
  for (const std::string& name : unset) add(" -u ", name);
  for (const std::string& entry : assignments) add(" ", entry);
  add(" ", options.program.empty() ? ProgramPath().string() : options.program.string());
  for (const std::string& argument : options.arguments) add(" ", argument);
  if (!options.stdin_from.empty()) add(" <", options.stdin_from.string());
  if (!options.stdout_to.empty()) add(" >", options.stdout_to.string());
  // In a subshell, which then becomes the program, so that the shell around it keeps its
  // own limits for recording the outcome.
  if (!options.before_program.empty())
    program = "(" + options.before_program + "; exec " + program + ")";

  // Ctrl-C reaches the whole foreground group: the shell lives on to record the status
  // (a caught signal, unlike an ignored one, is the default again in the program).
  // Should the test die without its destructors, a watcher ends the server, the program and
  // the files with it.
  const std::string watcher = "(trap '' HUP; while kill -0 " + std::to_string(::getpid()) +
                              " 2>/dev/null; do sleep 1; done; tmux -S " +
                              Quoted(socket_.string()) + " kill-server; rm -rf " +
                              Quoted(base_.string()) + ") </dev/null >/dev/null 2>&1 & ";
  // With job control a stopped program is brought back at once; 148 is 128 + SIGTSTP.
  if (options.job_control) {
    // One empty line is appended per stop, so the size of the file is the number of stops. The
    // closing subshell makes the program's status $? again, because the script records whatever $?
    // holds next.
    program = "set -m; " + program + "; s=$?; while [ $s -eq 148 ]; do echo >>" +
              Quoted((base_ / "stops").string()) + "; fg >/dev/null; s=$?; done; (exit $s)";
  }
  // The order matters. The first mode is saved before before_program can change it, the status is
  // written directly after the program while $? is still its own, and "finished" comes last, so
  // that whoever sees it finds the status and the final mode complete.
  const std::string script = watcher + "trap : INT; stty -g >" +
                             Quoted((base_ / "stty.before").string()) + " 2>/dev/null; " + program +
                             "; echo $? >" + Quoted((base_ / "status").string()) + "; stty -g >" +
                             Quoted((base_ / "stty.after").string()) + " 2>/dev/null; : >" +
                             Quoted((base_ / "finished").string()) + "; exec sleep 3600";

  // The shell stays after the program, so that the pane shows the terminal as the program
  // left it (tmux hides the cursor of a dead pane). Should the shell die all the same, the
  // pane remains: the option is set before the program runs, on a placeholder that the
  // program's shell then replaces.
  const std::string directory = working_directory_.string();
  // clang-format off
  tmux({"new-session", "-d", "-s", std::string(kSession), "-c", directory,
            "-x", std::to_string(options.cols), "-y", std::to_string(options.rows), "sleep", "600",
        ";", "set-option", "-g", "remain-on-exit", "on",
        ";", "set-option", "-g", "status", "off",
        ";", "respawn-pane", "-k", "-t", std::string(kPane), "-c", directory,
            "/bin/sh", "-c", script});
  // clang-format on
}

// Unchecked, because the server may already be gone and an exception leaving a destructor would
// end the whole test run.
TmuxSession::~TmuxSession() { tmux({"kill-server"}, false); }

std::string TmuxSession::tmux(std::vector<std::string> arguments, bool check) const {
  // -u: the client counts as UTF-8, whatever the test's own locale.
  arguments.insert(arguments.begin(), {"tmux", "-u", "-f", "/dev/null", "-S", socket_.string()});
  const CommandResult result = Run(arguments, kCommandTimeout);
  if (check && result.status != 0) {
    std::string command;
    for (const auto& argument : arguments) command += argument + " ";
    throw std::runtime_error("tmux failed (" + std::to_string(result.status) + "): " + command +
                             "\n" + result.output);
  }
  return result.output;
}

// Takes tmux key names: "Down" presses the arrow key here, while send_text would type four
// letters.
void TmuxSession::send_keys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", std::string(kPane)};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

void TmuxSession::send_text(std::string_view text) {
  // "--" ends the options, so that a text such as "-345" is typed rather than parsed.
  tmux({"send-keys", "-t", std::string(kPane), "-l", "--", std::string(text)});
}

void TmuxSession::send_bytes(std::string_view bytes) {
  // -H: each argument is one byte in hexadecimal, passed on without any key translation.
  std::vector<std::string> arguments = {"send-keys", "-t", std::string(kPane), "-H"};
  constexpr char kHex[] = "0123456789abcdef";
  // The byte is unsigned so that 0xC3 splits into 12 and 3 and becomes "c3"; a negative char would
  // index before the table.
  for (unsigned char byte : bytes) arguments.push_back({kHex[byte >> 4], kHex[byte & 0xF]});
  tmux(arguments);
}

// Takes a row and column counted from 0, while an SGR mouse report counts from 1 and puts the
// column first. click(17, 38) sends 0;39;18 twice, ending in M for the press and in m for the
// release.
void TmuxSession::click(int row, int col) {
  const std::string place = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  // One write, so that the release is not left over for the shell when the press ends the
  // program.
  send_text("\033[<0;" + place + "M\033[<0;" + place + "m");
}

// The wheel is reported as button 64 for up and 65 for down, and it has no release, so one report
// is enough.
void TmuxSession::turn_wheel(int row, int col, bool down) {
  send_bytes(std::string("\033[<") + (down ? "65;" : "64;") + std::to_string(col + 1) + ";" +
             std::to_string(row + 1) + "M");
}

void TmuxSession::reset_terminal() { tmux({"send-keys", "-t", std::string(kPane), "-R"}); }

// The program learns of the new size by a signal and redraws later, so a caller must wait for some
// effect before it relies on the new layout.
void TmuxSession::resize(int cols, int rows) {
  tmux({"resize-window", "-t", std::string(kSession), "-x", std::to_string(cols), "-y",
        std::to_string(rows)});
}

ScreenRows TmuxSession::screen() const {
  return SplitRows(tmux({"capture-pane", "-p", "-t", std::string(kPane)}));
}

StyledRows TmuxSession::styled_screen() const {
  StyledRows rows =
      ParseStyledCapture(tmux({"capture-pane", "-p", "-e", "-N", "-t", std::string(kPane)}));
  // tmux leaves out cells that were never written to.
  const std::string size = Trimmed(
      tmux({"display-message", "-p", "-t", std::string(kPane), "#{pane_width} #{pane_height}"}));
  // From "80 24" the first atol stops at the blank and gives 80, and the second starts at the
  // blank and gives 24. Without a blank it starts at the end of the text and gives 0, so no rows
  // are added.
  const std::size_t width = static_cast<std::size_t>(std::atol(size.c_str()));
  const std::size_t height =
      static_cast<std::size_t>(std::atol(size.c_str() + std::min(size.find(' '), size.size())));
  if (rows.size() < height) rows.resize(height);
  for (auto& row : rows) {
    if (row.size() < width) row.resize(width);
  }
  return rows;
}

// Rows are numbered from 0, as click and Shows count them, so a place read off a failure message
// can be used in a test directly.
std::string TmuxSession::dump() const {
  std::string out = "screen:\n";
  const ScreenRows rows = screen();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r < 10) out += ' ';
    out += std::to_string(r);
    out += '|';
    out += rows[r];
    out += '\n';
  }
  return out;
}

::testing::AssertionResult TmuxSession::wait_for(std::string_view text,
                                                 milliseconds timeout) const {
  const std::string wanted(text);
  return wait_for(
      [&wanted](const ScreenRows& rows) {
        for (const auto& row : rows) {
          if (row.find(wanted) != std::string::npos) return true;
        }
        return false;
      },
      "\"" + wanted + "\" on the screen", timeout);
}

::testing::AssertionResult TmuxSession::wait_for(const ScreenPredicate& predicate,
                                                 std::string_view what,
                                                 milliseconds timeout) const {
  // The predicate is tested before the clock, so even a zero timeout gets one look at the screen.
  // On failure the dump is a new capture and may already show more than the last one tested.
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (predicate(screen())) return ::testing::AssertionSuccess();
    if (Clock::now() > deadline) break;
    std::this_thread::sleep_for(kPollInterval);
  }
  return ::testing::AssertionFailure()
         << "timed out after " << timeout.count() << " ms waiting for " << what << "\n"
         << dump();
}

pid_t TmuxSession::program_pid() const {
  const std::string shell = Trimmed(
      tmux({"display-message", "-p", "-t", std::string(kPane), "#{pane_dead} #{pane_pid}"}));
  // The answer looks like "0 4321": a live pane, then the shell's process id from the third
  // character. A dead pane gives -1.
  if (shell.empty() || shell[0] != '0') return -1;
  const pid_t shell_pid = static_cast<pid_t>(std::atol(shell.c_str() + 2));
  const fs::path program = ProgramPath();
  // The shell's children can also include the watcher, or env before it has become the program, so
  // the executable decides. Until the program has been started, and once it has ended, the result
  // is -1.
  for (const pid_t child : ChildrenOf(shell_pid)) {
    std::error_code error;
    const fs::path image =
        fs::read_symlink(fs::path("/proc") / std::to_string(child) / "exe", error);
    if (!error && image == program) return child;
  }
  return -1;
}

::testing::AssertionResult TmuxSession::send_signal(int signal_number, milliseconds timeout) {
  // Just after construction the program may not exist yet, so the search is repeated until the
  // deadline, while a failed kill is reported at once. The signal goes to the program alone, so
  // the shell survives to record a status such as 143 for SIGTERM.
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const pid_t pid = program_pid();
    if (pid > 0) {
      if (::kill(pid, signal_number) == 0) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "kill(" << pid << ", " << signal_number << "): " << std::strerror(errno);
    }
    if (Clock::now() > deadline) break;
    std::this_thread::sleep_for(kPollInterval);
  }
  return ::testing::AssertionFailure() << "the program never ran\n" << dump();
}

::testing::AssertionResult TmuxSession::wait_exit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (fs::exists(base_ / "finished")) break;
    const std::string dead =
        Trimmed(tmux({"display-message", "-p", "-t", std::string(kPane), "#{pane_dead}"}));
    if (dead == "1") break;  // the shell itself was killed
    if (Clock::now() > deadline) {
      return ::testing::AssertionFailure()
             << "timed out after " << timeout.count() << " ms waiting for the program to end\n"
             << dump();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  const std::string status = Trimmed(testing::ReadFileIfAny(base_ / "status"));
  // No status means that the shell died before it could write one. exit_status_ is then left as it
  // was.
  if (status.empty()) {
    return ::testing::AssertionFailure() << "the shell recorded no exit status\n" << dump();
  }
  exit_status_ = std::atoi(status.c_str());
  return ::testing::AssertionSuccess();
}

PaneModes TmuxSession::modes() const {
  const std::string flags =
      Trimmed(tmux({"display-message", "-p", "-t", std::string(kPane),
                    "#{alternate_on}#{cursor_flag}#{mouse_any_flag}#{mouse_sgr_flag}"
                    "#{keypad_cursor_flag} #{cursor_y} #{cursor_x}"}));
  // The five flags come without separators, so their order in the format must match the first five
  // members of PaneModes. "10110 24 0" means alternate screen on, cursor hidden, both mouse flags
  // on, keypad flag off, and the cursor at row 24, column 0.
  auto on = [&flags](std::size_t i) { return i < flags.size() && flags[i] == '1'; };
  PaneModes modes{on(0), on(1), on(2), on(3), on(4)};
  std::istringstream place(flags.substr(std::min(flags.find(' '), flags.size())));
  place >> modes.cursor_row >> modes.cursor_col;
  return modes;
}

int TmuxSession::cursor_row() const {
  return std::atoi(
      Trimmed(tmux({"display-message", "-p", "-t", std::string(kPane), "#{cursor_y}"})).c_str());
}

termios TmuxSession::terminal_mode() const {
  const std::string tty =
      Trimmed(tmux({"display-message", "-p", "-t", std::string(kPane), "#{pane_tty}"}));
  termios mode{};
  // O_NOCTTY keeps the pane's terminal from becoming the test's controlling terminal, through
  // which it could receive the pane's Ctrl+C or hang-up.
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + tty);
  const bool ok = ::tcgetattr(fd, &mode) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot read the mode of " + tty);
  return mode;
}

int TmuxSession::times_stopped() const {
  std::error_code error;
  // The file is created at the first stop, so an error here means that there was none.
  const auto size = fs::file_size(base_ / "stops", error);
  return error ? 0 : static_cast<int>(size);
}

std::uint64_t TmuxSession::bytes_read() const {
  const pid_t pid = program_pid();
  if (pid <= 0) return 0;
  std::istringstream io(testing::ReadFileIfAny(fs::path("/proc") / std::to_string(pid) / "io"));
  std::string name;
  std::uint64_t value = 0;
  // The file holds pairs of a name and a number. rchar counts what all read calls returned since
  // the process began, files included, so it is useful for comparison with an earlier value rather
  // than as a count of keys.
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return 0;
}

::testing::AssertionResult TmuxSession::wait_until_waiting(std::uint64_t total,
                                                           milliseconds timeout) {
  // Both conditions are needed: the bytes may have been read but not yet acted on, and a program
  // in poll may not have received them yet. wchan names the kernel function in which the process
  // sleeps. The total is absolute, counted like bytes_read.
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const pid_t pid = program_pid();
    const std::string waiting =
        pid > 0 ? testing::ReadFileIfAny(fs::path("/proc") / std::to_string(pid) / "wchan") : "";
    const std::uint64_t read = bytes_read();
    if (read >= total && waiting.find("poll") != std::string::npos)
      return ::testing::AssertionSuccess();
    if (Clock::now() > deadline) {
      return ::testing::AssertionFailure()
             << "timed out after " << timeout.count() << " ms waiting for the program to read "
             << total << " bytes (it read " << read << ") and wait in poll (it waits in \""
             << waiting << "\")\n"
             << dump();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string TmuxSession::terminal_mode_before() const {
  return Trimmed(testing::ReadFileIfAny(base_ / "stty.before"));
}

std::string TmuxSession::terminal_mode_after() const {
  return Trimmed(testing::ReadFileIfAny(base_ / "stty.after"));
}

std::string TmuxSession::terminal_settings_now() const {
  const std::string tty =
      Trimmed(tmux({"display-message", "-p", "-t", std::string(kPane), "#{pane_tty}"}));
  const CommandResult result = Run({"stty", "-a", "-F", tty}, kCommandTimeout);
  if (result.status != 0) throw std::runtime_error("stty -F " + tty + " failed: " + result.output);
  return result.output;
}

AircraftDir::AircraftDir(std::string bytes, std::string_view prefix)
    : dir_(prefix), bytes_(std::move(bytes)) {
  testing::WriteFile(file(), bytes_);
}

std::string AircraftDir::now() const { return testing::ReadFileIfAny(file()); }

std::string EnginesFile() {
  std::string bytes = testing::RandomBytes(2048, 4711);
  // The words go in after the random fill, because they overwrite parts of it.
  testing::PutWord(bytes, 4, 4);
  testing::PutWord(bytes, kEnginesFileEngineCount, 2);
  testing::PutWord(bytes, kEnginesFileOverspeed, -498);
  return bytes;
}

::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
  // Sizes are compared before the bytes, so the loop's index is valid in both strings. Adding 0
  // turns a byte into an int, which prints 'X' as 88 instead of as a character. The return after
  // the loop is not reached, since equal strings have left already.
  if (expected == actual) return ::testing::AssertionSuccess();
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure()
           << "the file has " << actual.size() << " bytes, not " << expected.size();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i])
      return ::testing::AssertionFailure()
             << "byte " << i << " is " << (static_cast<unsigned char>(actual[i]) + 0) << ", not "
             << (static_cast<unsigned char>(expected[i]) + 0);
  }
  return ::testing::AssertionFailure();
}

SessionOptions StartIn(const fs::path& directory) {
  SessionOptions options;
  options.working_directory = directory;
  return options;
}

SessionOptions StartIn(const AircraftDir& dir) { return StartIn(dir.path()); }

::testing::AssertionResult OpenTheFile(TmuxSession& session) {
  // Waiting for the name first makes sure that the list is drawn before keys are sent. A failed
  // wait is passed on as it is, with its screen dump.
  if (auto shown = session.wait_for("TEST.AIR"); !shown) return shown;
  // The file list has the focus at the start.
  session.send_keys({"Down", "Enter"});
  return session.wait_for(kMenuCaption);
}

// Decoding makes an index count characters instead of bytes, so text after an é keeps its column.
// The plain capture drops blanks at the end of a row, and padding to 80 restores them: a row "A"
// then matches "A " and can be indexed up to column 80.
std::u32string Columns(const std::string& utf8) {
  std::u32string out = text::DecodeUtf8Text(utf8);
  if (out.size() < 80) out.resize(80, U' ');
  return out;
}

ScreenPredicate Shows(int row, int col, std::u32string text) {
  // The arguments are captured by value because the predicate outlives this call. A row below the
  // captured ones gives false, so a screen that is not drawn yet simply keeps wait_for waiting.
  return [=](const ScreenRows& rows) {
    return static_cast<int>(rows.size()) > row &&
           Columns(rows[static_cast<std::size_t>(row)])
                   .substr(static_cast<std::size_t>(col), text.size()) == text;
  };
}

bool Anywhere(const ScreenRows& rows, std::string_view text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace veldanor::e2e
