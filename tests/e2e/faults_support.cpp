/*
 * Watches a program in a tmux pane from outside, makes chosen system calls of it fail, and judges
 * what it wrote to the terminal. The recorder's shell text runs in the pane before the program,
 * copies the pane's output to a file and creates a marker file that ready() waits for. The
 * injector forks strace onto the running program, and the two sides meet only through files in a
 * temporary directory and the child's exit status. Recorded bytes are cut into text, controls and
 * escape sequences, which are compared with a sample of the program's own drawing. Call attached()
 * before causing the system call that is to fail, and finished_log() and settled() once the
 * program has ended.
 */
#include "e2e/faults_support.hpp"

#include <fcntl.h>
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
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "text/utf8.hpp"

namespace veldanor::e2e {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The step between two looks at the recorder's files; waits for child processes poll every 10 ms
// instead.
constexpr milliseconds kPoll{50};

// Printable ASCII stays as it is and other bytes become \xNN. The backslash is escaped too, so a
// literal \x1B in the output cannot be mistaken for an ESC byte. ESC [ m comes out as \x1B[m.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : bytes) {
    // Without the cast a byte of 0x80 or more could be negative where char is signed, and byte >>
    // 4 would index before the start of kDigits.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

// Runs a command without a shell, its output and errors into a file; killed when it
// outlasts the timeout. Returns the exit status (128 + n for signal n).
int RunCommand(const std::vector<std::string>& arguments, const fs::path& output,
               milliseconds timeout) {
  // execvp wants a null-terminated array of char*. The pointers lead into the strings of
  // arguments, which must stay unchanged until the child has called exec.
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  // The child may leave only through execvp or _exit: returning would let a second copy of the
  // test run on, and exit would flush the parent's copied buffers. 127 is what a shell returns for
  // a command it cannot find.
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    // Output and errors share one open file and so one offset, which keeps them from overwriting
    // each other.
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  const auto deadline = Clock::now() + timeout;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) != child) {
    // Past the deadline the child is killed and then waited for without WNOHANG, so that no zombie
    // stays and status is filled in. SIGKILL is signal 9, so the caller gets 137.
    if (Clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Takes off line ends at the end only; blanks there are part of the text and stay.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The parts of a control sequence in the order they stand in it. ESC [ ? 1049 h has marker "?",
// the one parameter "1049", no intermediates and final byte h.
struct Csi {
  std::string marker;  // private marker bytes: < = > ?
  std::vector<std::string> parameters;
  std::string intermediates;
  char final_byte = 0;
};

// Expects bytes to begin with ESC [, which it skips unchecked. Empty parameters keep their place:
// ESC [ ; 5 H gives "" and "5". A colon stays inside its parameter, since only the semicolon
// separates.
Csi ParseCsi(std::string_view bytes) {
  Csi csi;
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x3C && bytes[i] <= 0x3F) csi.marker += bytes[i++];
  std::string parameter;
  // Tells no parameters at all (ESC [ m) from a last one that is empty. After "5;" the variable
  // parameter is empty, yet it must be added as the second one.
  bool any = false;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3B) {
    if (bytes[i] == ';') {
      csi.parameters.push_back(parameter);
      parameter.clear();
    } else {
      parameter += bytes[i];
    }
    any = true;
    ++i;
  }
  if (any) csi.parameters.push_back(parameter);
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) csi.intermediates += bytes[i++];
  if (i < bytes.size()) csi.final_byte = bytes[i];
  return csi;
}

// A numeric parameter; empty counts as the default, 1. -1 when it is no plain number.
long Number(const std::string& parameter) {
  if (parameter.empty()) return 1;
  // Six digits at most keep std::stol from overflowing; a longer number would be off the grid
  // anyway.
  if (parameter.size() > 6 || parameter.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stol(parameter);
}

// Holds for SGR sequences (final byte m) as well, so callers look at the final byte next. A
// sequence with a private marker, such as ESC [ ? 25 h, is not plain and has to match byte for
// byte.
bool IsPlainMotion(const Csi& csi) { return csi.marker.empty() && csi.intermediates.empty(); }

// Cursor motion and counted editing whose reach is the grid: the count or place that each
// parameter may take.
std::optional<std::vector<long>> GridLimits(char final_byte) {
  // The size of the returned list is also the greatest number of parameters allowed. One limit of
  // 80 serves the counted sequences in both directions, so a vertical move by up to 80 passes too.
  switch (final_byte) {
    case 'H':
    case 'f':
      return std::vector<long>{25, 80};
    case 'd':  // VPA
      return std::vector<long>{25};
    case 'G':  // HPA
    case '`':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case '@':  // ICH
    case 'P':  // DCH
    case 'X':  // ECH
    case 'b':  // REP
    case 'L':  // IL
    case 'M':  // DL
    case 'S':  // SU
    case 'T':  // SD
      return std::vector<long>{80};
    // The scroll region: its top and bottom rows. ForeignOutput also checks their order.
    case 'r':
      return std::vector<long>{25, 25};
    // No grid meaning: the caller must compare the whole sequence instead.
    default:
      return std::nullopt;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
PaneRecorder::PaneRecorder() : directory_("veldanor-tap") {}

// Shell text for the pane to run before the program starts. The parts are joined by &&, so the
// ready file appears only after the pipe has been set up and the server file written. ${TMUX%%,*}
// cuts at the first comma, leaving the socket's path; the pane's id goes on the second line.
std::string PaneRecorder::before_program() const {
  const std::string stream = directory_.file("stream");
  const std::string server = directory_.file("server");
  const std::string ready = directory_.file("ready");
  // $TMUX names the server's socket; $TMUX_PANE the pane itself.
  return "tmux pipe-pane -o \"cat >>'" + stream + "'\" && printf '%s\\n' \"${TMUX%%,*}\" " +
         "\"$TMUX_PANE\" >'" + server + "' && : >'" + ready + "'";
}

::testing::AssertionResult PaneRecorder::ready(milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  while (!fs::exists(directory_.file("ready"))) {
    if (Clock::now() > deadline)
      return ::testing::AssertionFailure() << "the pane's output was never piped to the recorder";
    std::this_thread::sleep_for(kPoll);
  }
  return ::testing::AssertionSuccess();
}

std::string PaneRecorder::bytes() const {
  return testing::ReadFileIfAny(directory_.file("stream"));
}

// The copying runs beside the program, so the last bytes may reach the file after the program has
// ended. The output counts as complete when it has not grown for more than 300 ms; at the timeout
// whatever has arrived is returned.
std::string PaneRecorder::settled(milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  std::string last = bytes();
  auto unchanged_since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    std::string now = bytes();
    // The stream file is only appended to, so comparing sizes is enough to notice new output.
    if (now.size() != last.size()) {
      last = std::move(now);
      unchanged_since = Clock::now();
    } else if (Clock::now() - unchanged_since > milliseconds(300)) {
      break;
    }
  }
  return last;
}

std::string PaneRecorder::pane_title() const {
  // Reads back the two lines that before_program() wrote, in the same order: socket, then pane.
  // The socket is passed with -S because the pane may belong to another server than tmux's default
  // one.
  std::istringstream server(testing::ReadFileIfAny(directory_.file("server")));
  std::string socket, pane;
  std::getline(server, socket);
  std::getline(server, pane);
  if (socket.empty() || pane.empty()) throw std::runtime_error("no tmux server recorded");
  const fs::path out = directory_.file("title");
  const int status =
      RunCommand({"tmux", "-S", socket, "display-message", "-p", "-t", pane, "#{pane_title}"}, out,
                 milliseconds(10000));
  if (status != 0)
    throw std::runtime_error("tmux display-message failed: " + testing::ReadFileIfAny(out));
  return Trimmed(testing::ReadFileIfAny(out));
}

// ---------------------------------------------------------------------------------------------
SyscallInjector::SyscallInjector(pid_t program, std::string_view syscall, std::string_view action,
                                 std::string_view when)
    : directory_("veldanor-strace") {
  const std::string log = directory_.file("log");
  const std::string messages = directory_.file("messages");
  // Builds strace's fault expression: pwrite64, error=ENOSPC and 3 give
  // inject=pwrite64:error=ENOSPC:when=3, which fails the third call counted from the attaching.
  // Calls made earlier do not count.
  std::string inject = "inject=";
  inject += syscall;
  inject += ":";
  inject += action;
  inject += ":when=";
  inject += when;
  const std::vector<std::string> arguments = {
      "strace", "-p", std::to_string(program), "-e", "trace=" + std::string(syscall), "-e", inject,
      "-o",     log};
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // From here tracer_ is the child's process id until someone has reaped it, and -1 afterwards.
  // Each wait or kill depends on that.
  tracer_ = ::fork();
  if (tracer_ < 0) throw std::runtime_error("fork failed");
  if (tracer_ == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    // What strace says about itself goes here, apart from the traced calls, which -o sends to the
    // log. attached() and refused() search this file.
    const int out = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execvp(argv[0], argv.data());
    // Reached only when execvp failed. The text lands in the messages file, so attached() can show
    // it when it finds the child ended.
    std::fputs("strace could not be started\n", stderr);
    ::_exit(127);
  }
}

// Reaps the tracer before directory_ is destroyed, as its files lie there. If finished_log() has
// already run, this merely reads the log again.
SyscallInjector::~SyscallInjector() { finished_log(milliseconds(5000)); }

std::string SyscallInjector::messages() const {
  return testing::ReadFileIfAny(directory_.file("messages"));
}

::testing::AssertionResult SyscallInjector::attached(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The message is looked for before the child's end, so a strace that attached and has already
    // finished still counts as attached.
    if (messages().find("attached") != std::string::npos) return ::testing::AssertionSuccess();
    int status = 0;
    // The check of tracer_ matters: waitpid with -1 would reap any child of the test. Once reaped,
    // the id is dropped, since the system may give it to another process that finished_log() would
    // then wait for or kill.
    if (tracer_ > 0 && ::waitpid(tracer_, &status, WNOHANG) == tracer_) {
      tracer_ = -1;
      return ::testing::AssertionFailure() << "strace ended before it attached: " << messages();
    }
    if (Clock::now() > deadline)
      return ::testing::AssertionFailure() << "strace never attached: " << messages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Means something only after attached() has failed: it tells a system that forbids tracing, where
// tests skip, from a real failure.
bool SyscallInjector::refused() const {
  return messages().find("Operation not permitted") != std::string::npos;
}

// Does not ask strace to stop: strace ends by itself when the traced program does. Called while
// the program still runs, this waits out the timeout and then kills the tracer. A later call skips
// the wait and returns the log again.
std::string SyscallInjector::finished_log(milliseconds timeout) {
  if (tracer_ > 0) {
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    while (::waitpid(tracer_, &status, WNOHANG) != tracer_) {
      if (Clock::now() > deadline) {
        ::kill(tracer_, SIGKILL);
        ::waitpid(tracer_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    tracer_ = -1;
  }
  return testing::ReadFileIfAny(directory_.file("log"));
}

// The tracer keeps LeakSanitizer from working; its failure would change the exit status.
std::string SanitizerOptionsUnderTrace() { return SanitizerOptionsWithoutLeakCheck(); }

// ---------------------------------------------------------------------------------------------
std::vector<OutputPiece> ReadTerminalOutput(std::string_view s, OutputEncoding encoding) {
  using Kind = OutputPiece::Kind;
  std::vector<OutputPiece> pieces;
  std::size_t i = 0;
  // Cuts the next piece off at i and moves past it. Each turn of the loop calls this once with a
  // length of at least 1, so the loop ends and the pieces joined together give the input back.
  auto add = [&](Kind kind, std::size_t length, char32_t cp = 0) {
    pieces.push_back({kind, i, std::string(s.substr(i, length)), cp});
    i += length;
  };
  while (i < s.size()) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if (byte != 0x1B) {
      if (byte < 0x20 || byte == 0x7F) {
        add(Kind::Control, 1, byte);
        continue;
      }
      // Outside UTF-8 each byte is taken as one character whose code point is the byte's own
      // value.
      const text::Decoded decoded =
          encoding == OutputEncoding::Utf8 ? text::DecodeUtf8(s, i) : text::Decoded{byte, 1};
      // An undecodable byte becomes a broken piece of its own, and reading resumes at the very
      // next byte.
      if (decoded.length == 0) {
        add(Kind::Broken, 1);
      } else {
        // U+0080 to U+009F are the C1 controls, which a terminal may obey, so they are not passed
        // off as text.
        add(decoded.cp >= 0x80 && decoded.cp < 0xA0 ? Kind::Control : Kind::Text, decoded.length,
            decoded.cp);
      }
      continue;
    }
    if (i + 1 >= s.size()) {
      add(Kind::Broken, 1);
      continue;
    }
    const char second = s[i + 1];
    std::size_t end = i + 2;
    if (second == '[') {
      while (end < s.size() && s[end] >= 0x30 && s[end] <= 0x3F) ++end;
      while (end < s.size() && s[end] >= 0x20 && s[end] <= 0x2F) ++end;
      // Without a valid final byte the piece stops short of the offending one, which is then read
      // afresh. In ESC [ 1 ESC [ m the first three bytes are broken and the second sequence is
      // still recognised.
      if (end < s.size() && s[end] >= 0x40 && s[end] <= 0x7E) {
        add(Kind::Csi, end + 1 - i);
      } else {
        add(Kind::Broken, end - i);
      }
    } else if (second == ']' || second == 'P' || second == '_' || second == '^' || second == 'X') {
      // Up to the string terminator ESC \, or BEL, which ends an OSC in practice.
      while (end < s.size() && s[end] != '\a' &&
             !(s[end] == 0x1B && end + 1 < s.size() && s[end + 1] == '\\')) {
        ++end;
      }
      // A string without its terminator takes in all the rest of the input as one broken piece.
      if (end >= s.size()) {
        add(Kind::Broken, end - i);
      } else {
        // The terminator belongs to the piece: one byte for BEL, two for ESC \.
        add(Kind::String, end + (s[end] == '\a' ? 1 : 2) - i);
      }
    } else if (second >= 0x20 && second <= 0x2F) {
      while (end < s.size() && s[end] >= 0x20 && s[end] <= 0x2F) ++end;
      // Escapes with intermediate bytes, such as ESC ( B, which selects a character set.
      if (end < s.size() && s[end] >= 0x30 && s[end] <= 0x7E) {
        add(Kind::Escape, end + 1 - i);
      } else {
        add(Kind::Broken, end - i);
      }
    } else if (second >= 0x30 && second <= 0x7E) {
      add(Kind::Escape, 2);
    } else {
      // Only the ESC is broken; the byte after it is read again as a piece of its own.
      add(Kind::Broken, 1);
    }
  }
  return pieces;
}

// Learns from own, a sample of the program's drawing, which controls are to be expected, then
// returns a message for each piece of stream that does not fit. Text passes whatever it says. An
// empty result means that nothing foreign was found.
std::vector<std::string> ForeignOutput(std::string_view stream, std::string_view own,
                                       OutputEncoding encoding) {
  using Kind = OutputPiece::Kind;
  // Three degrees of strictness: the exact bytes of controls and sequences, the final bytes of
  // motions whose numbers may vary within the grid, and single SGR parameters.
  std::set<std::string> own_exact;
  std::set<char> own_motion;
  std::set<std::string> own_sgr;
  for (const OutputPiece& piece : ReadTerminalOutput(own, encoding)) {
    if (piece.kind == Kind::Text || piece.kind == Kind::Broken) continue;
    own_exact.insert(piece.bytes);
    if (piece.kind != Kind::Csi) continue;
    const Csi csi = ParseCsi(piece.bytes);
    if (!IsPlainMotion(csi)) continue;
    if (csi.final_byte == 'm') {
      // SGR is learned parameter by parameter, so a sample with 1;31 also admits 31 alone or 31;1.
      // An omitted parameter means 0, the reset, and is stored under that name.
      for (const auto& parameter : csi.parameters)
        own_sgr.insert(parameter.empty() ? "0" : parameter);
      if (csi.parameters.empty()) own_sgr.insert("0");
    } else if (GridLimits(csi.final_byte)) {
      own_motion.insert(csi.final_byte);
    }
  }

  std::vector<std::string> problems;
  auto problem = [&](const OutputPiece& piece, const std::string& what) {
    // Up to 24 bytes before the piece go into the message, to show where in the drawing it came.
    const std::size_t from = piece.offset >= 24 ? piece.offset - 24 : 0;
    problems.push_back(what + " at byte " + std::to_string(piece.offset) + ": \"" +
                       Hex(piece.bytes) + "\" after \"" +
                       Hex(stream.substr(from, piece.offset - from)) + "\"");
  };
  for (const OutputPiece& piece : ReadTerminalOutput(stream, encoding)) {
    switch (piece.kind) {
      case Kind::Text:
        break;
      case Kind::Broken:
        problem(piece, "invalid UTF-8 or a broken escape sequence");
        break;
      case Kind::Control:
        // C1 controls are reported even if the sample contains them, because this test comes
        // before the look into own_exact.
        if (piece.code_point >= 0x80) {
          problem(piece, "a C1 control");
        } else if (piece.code_point != '\r' && piece.code_point != '\n' &&
                   piece.code_point != '\b' && !own_exact.contains(piece.bytes)) {
          problem(piece, "a control character the drawing never writes");
        }
        break;
      case Kind::Csi: {
        const Csi csi = ParseCsi(piece.bytes);
        if (IsPlainMotion(csi) && csi.final_byte == 'm') {
          // With no parameters, as in ESC [ m, the loop has nothing to check and the plain reset
          // passes.
          for (const auto& parameter : csi.parameters) {
            if (!own_sgr.contains(parameter.empty() ? "0" : parameter)) {
              problem(piece, "an SGR attribute the drawing never uses");
              // Leaves the parameter loop, so a sequence is reported once however many of its
              // parameters are foreign.
              break;
            }
          }
        } else if (const auto limits = GridLimits(csi.final_byte);
                   limits && IsPlainMotion(csi) && own_motion.contains(csi.final_byte)) {
          // Too many parameters fail at once, which also keeps the index k within limits. ESC [
          // 5;80 H passes, while ESC [ 26;1 H fails because row 26 exceeds 25.
          bool inside = csi.parameters.size() <= limits->size();
          for (std::size_t k = 0; inside && k < csi.parameters.size(); ++k) {
            const long value = Number(csi.parameters[k]);
            // Number() gives -1 for anything that is not a plain number, so the lower bound
            // rejects those as well; an explicit 0 is accepted.
            inside = value >= 0 && value <= (*limits)[k];
          }
          // A scroll region needs its top above its bottom; without parameters it is the reset and
          // passes.
          if (inside && csi.final_byte == 'r' && csi.parameters.size() == 2)
            inside = Number(csi.parameters[0]) < Number(csi.parameters[1]);
          if (!inside) problem(piece, "a cursor motion off the grid");
        } else if (!own_exact.contains(piece.bytes)) {
          problem(piece, "a control sequence the drawing never writes");
        }
        break;
      }
      case Kind::Escape:
      case Kind::String:
        if (!own_exact.contains(piece.bytes))
          problem(piece, piece.kind == Kind::String
                             ? "a control string the drawing never writes"
                             : "an escape sequence the drawing never writes");
        break;
    }
  }
  return problems;
}

// ---------------------------------------------------------------------------------------------
std::string CellsAt(const ScreenRows& rows, int row, int col, int width) {
  // A row off the screen reads as blanks, so a predicate polling a screen that is not drawn yet
  // simply does not match. Only the row is checked on both sides: col must be 0 or more.
  if (row < 0 || row >= static_cast<int>(rows.size()))
    return std::string(static_cast<std::size_t>(width), ' ');
  const std::string& text = rows[static_cast<std::size_t>(row)];
  // Rows are UTF-8, so a byte index is not a column: a frame character takes three bytes but one
  // cell. Splitting into characters first makes the column an index.
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = text::Utf8CharacterLength(text, i);
    cells.push_back(text.substr(i, length));
    i += length;
  }
  std::string out;
  for (int c = col; c < col + width; ++c)
    out += c < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(c)] : " ";
  return out;
}

// The cells " -498 " give -498. Blank cells or any other character give no value, so half-drawn or
// covered labels do not pass for a number.
std::optional<int> LabelNumber(const ScreenRows& rows, int row, int col, int width) {
  const std::string number = testing::TrimBlanks(CellsAt(rows, row, col, width));
  if (number.empty()) return std::nullopt;
  if (number.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
  // A lone "-" passes the character check but makes std::stoi throw, as does a number too large
  // for int; both mean no value.
  try {
    return std::stoi(number);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string SanitizerOptionsWithoutLeakCheck() {
  const char* existing = std::getenv("ASAN_OPTIONS");
  std::string options = existing != nullptr ? existing : "";
  // Options already set are kept, with ours joined on by a colon: abort_on_error=1 becomes
  // abort_on_error=1:detect_leaks=0. Ours stands last so that it overrides an earlier
  // detect_leaks.
  if (!options.empty()) options += ':';
  return "ASAN_OPTIONS=" + options + "detect_leaks=0";
}

::testing::AssertionResult WaitForChange(const TmuxSession& session, const ScreenRows& before,
                                         std::string_view what, milliseconds timeout) {
  // before must have been taken ahead of whatever causes the change, or a quick redraw is already
  // in it and the wait sees no difference.
  return session.wait_for([&before](const ScreenRows& rows) { return rows != before; }, what,
                          timeout);
}

::testing::AssertionResult PressAndWait(TmuxSession& session, const std::vector<std::string>& keys,
                                        std::string_view what) {
  // A highlight that moves changes only colours: compare the cells with their attributes.
  const StyledRows before = session.styled_screen();
  // Sent only after the snapshot, for a fast redraw would otherwise be part of it. The predicate
  // then reads the styled screen itself, as the rows it is handed carry no colours.
  session.send_keys(keys);
  return session.wait_for(
      [&session, &before](const ScreenRows&) { return session.styled_screen() != before; }, what);
}

::testing::AssertionResult TerminalRestoredAfter(const TmuxSession& session,
                                                 std::string_view output) {
  // Everything wrong is collected before failing, so one run shows all that was left behind.
  std::vector<std::string> wrong;
  const PaneModes modes = session.modes();
  if (modes.alternate_screen) wrong.emplace_back("still on the alternate screen");
  if (!modes.cursor_visible) wrong.emplace_back("the cursor hidden");
  if (modes.mouse_reporting) wrong.emplace_back("mouse reporting on");
  if (modes.sgr_mouse) wrong.emplace_back("SGR mouse reporting on");
  if (modes.application_cursor_keys) wrong.emplace_back("the keypad in application mode");
  // Two empty modes would compare equal below, so a missing first reading is a failure of its own.
  if (session.terminal_mode_before().empty()) wrong.emplace_back("no terminal mode from before");
  if (session.terminal_mode_after() != session.terminal_mode_before())
    wrong.emplace_back("the terminal's mode not as before");
  for (const std::string& row : session.screen()) {
    if (row.find("╔") != std::string::npos || row.find("║") != std::string::npos) {
      wrong.emplace_back("a form still on the screen");
      break;
    }
  }
  // The program's last words to the terminal: leave the alternate screen, and mouse
  // reporting off after the last time it was switched on.
  const std::size_t entered = output.rfind("\033[?1049h");
  const std::size_t left = output.rfind("\033[?1049l");
  if (left == std::string_view::npos || (entered != std::string_view::npos && left < entered))
    wrong.emplace_back("the output never leaves the alternate screen");
  for (const std::string_view mode : {"1000", "1006"}) {
    const std::size_t on = output.rfind("\033[?" + std::string(mode) + "h");
    const std::size_t off = output.rfind("\033[?" + std::string(mode) + "l");
    // A mode that was never switched on needs no switching off. Otherwise the last "off" has to
    // come after the last "on".
    if (on != std::string_view::npos && (off == std::string_view::npos || off < on))
      wrong.push_back("the output leaves mouse mode " + std::string(mode) + " on");
  }
  if (wrong.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const auto& what : wrong) failure << what << "; ";
  // The last 300 bytes are enough to show how the program left the terminal; shorter output is
  // shown whole.
  const std::size_t tail = output.size() > 300 ? output.size() - 300 : 0;
  return failure << "\nlast bytes written: \"" << Hex(output.substr(tail)) << "\"\n"
                 << session.dump();
}

}  // namespace veldanor::e2e
