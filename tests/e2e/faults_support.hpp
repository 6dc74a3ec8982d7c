#pragma once

// Tools for the fault-injection and hostile-input tests, beside the tmux harness: the raw
// bytes that the program writes to its terminal, the pane's title, writes made to fail by a
// tracer, a reading of terminal output into its escape sequences, and the screen's cells.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {

// Every byte that the program writes to its pane, as tmux's pipe-pane hands it on, and the
// pane's title. Both are set up from inside the pane just before the program starts, so that
// the recording misses none of its output and the recorder knows which tmux server to ask.
//
//   PaneRecorder recorder;
//   options.before_program = recorder.before_program();
//   TmuxSession session(options);
//   ASSERT_TRUE(recorder.ready());
class PaneRecorder {
 public:
  PaneRecorder();
  PaneRecorder(const PaneRecorder&) = delete;
  PaneRecorder& operator=(const PaneRecorder&) = delete;

  // Shell commands for SessionOptions::before_program (joined to others with ";").
  std::string before_program() const;
  // Waits until the recording runs.
  ::testing::AssertionResult ready(std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // What was recorded so far.
  std::string bytes() const;
  // The recording once it has stopped growing (the program has ended and tmux has handed on
  // everything), or what there is when the timeout comes first.
  std::string settled(std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // The pane's title as tmux keeps it; what an OSC 0 or 2 in the output would change.
  std::string pane_title() const;

 private:
  testing::TempDir directory_;
};

// strace attached to a running program, tampering with one of its system calls: from the
// `when`th call after the attach (strace's "when=": "3" the third only, "2+" the second and
// every later one), each is given the `action` in strace's terms: "error=ENOSPC" fails it
// with that error and never carries it out, "signal=SIGTERM" carries it out and then sends
// the program that signal. Calls before are left alone. Detaches when the program ends; the
// destructor waits for that and kills the tracer should it linger.
class SyscallInjector {
 public:
  SyscallInjector(pid_t program, std::string_view syscall, std::string_view action,
                  std::string_view when);
  ~SyscallInjector();
  SyscallInjector(const SyscallInjector&) = delete;
  SyscallInjector& operator=(const SyscallInjector&) = delete;

  // Waits until the tracer holds the program; only then do its calls count.
  ::testing::AssertionResult attached(std::chrono::milliseconds timeout = kDefaultTimeout);
  // Whether the attach was refused for want of privileges (no ptrace in this container).
  bool refused() const;
  // Waits for the tracer to end, then returns its log: one line per traced call, the
  // tampered ones marked "(INJECTED)".
  std::string finished_log(std::chrono::milliseconds timeout = kDefaultTimeout);

 private:
  std::string messages() const;

  testing::TempDir directory_;
  pid_t tracer_ = -1;
};

// Makes one of the program's positioned writes fail: the `nth` pwrite64 after the attach
// fails with `error` (an errno name such as "ENOSPC"); the writes before and after it are
// left alone.
class WriteFaultInjector : public SyscallInjector {
 public:
  WriteFaultInjector(pid_t program, std::string_view error, int nth)
      : SyscallInjector(program, "pwrite64", "error=" + std::string(error), std::to_string(nth)) {}
};

// The environment entry for a program run under a tracer, which keeps LeakSanitizer from
// working: its failure would change the exit status.
std::string SanitizerOptionsUnderTrace();

// A terminal output stream read into its pieces.
struct OutputPiece {
  enum class Kind {
    Text,     // a printable character, ASCII or well-formed UTF-8
    Control,  // a C0 control, DEL, or a C1 control (also when UTF-8 encoded)
    Csi,      // ESC [ parameters intermediates final
    Escape,   // ESC, intermediates, final: charset selection, keypad mode, save cursor...
    String,   // OSC, DCS, APC, PM or SOS up to its terminator
    Broken,   // invalid UTF-8, or an escape sequence cut short or holding a stray byte
  };
  Kind kind;
  std::size_t offset;  // in the stream
  std::string bytes;
  char32_t code_point = 0;  // Text and Control
};
// How the terminal takes bytes of 0x80 and above: as UTF-8, or one character per byte as a
// terminal in an ISO 8859 locale does, where 0x80 to 0x9F are the C1 controls themselves.
enum class OutputEncoding { Utf8, EightBit };
std::vector<OutputPiece> ReadTerminalOutput(std::string_view stream,
                                            OutputEncoding encoding = OutputEncoding::Utf8);

// What in `stream` the program's own drawing, as `own` shows it for the same terminal type,
// does not produce; empty when nothing. `own` is the output of a run that drew harmless names
// and texts through the same screens. Allowed:
// - printable characters;
// - CR, LF and BS (cursor motion), and any other C0 control that `own` holds (SI for the
//   line-drawing set); so a BEL only where the own drawing beeps too;
// - cursor positioning and the counted editing functions (CUP, HPA, VPA, CUU/CUD/CUF/CUB, ICH,
//   DCH, ECH, IL, DL, REP, SU, SD) when `own` uses the same function and every position and
//   count lies on the 80 x 25 grid; a scrolling region inside the grid;
// - SGR whose every parameter occurs in the SGR of `own`;
// - every other sequence (modes, erasing, charsets, keypad, strings) only exactly as `own`
//   holds it.
// Never: C1 controls (raw or UTF-8 encoded), invalid UTF-8, broken sequences.
std::vector<std::string> ForeignOutput(std::string_view stream, std::string_view own,
                                       OutputEncoding encoding = OutputEncoding::Utf8);

// An ASAN_OPTIONS entry for the program's environment that keeps the test's own options and
// switches LeakSanitizer off, for runs where it cannot work or where a library's own leak would
// turn the exit status into its report's.
std::string SanitizerOptionsWithoutLeakCheck();

// The cells of a screen row between two columns (one code point per cell), as UTF-8.
std::string CellsAt(const ScreenRows& rows, int row, int col, int width);
// The number a current-value label shows, if it shows one.
std::optional<int> LabelNumber(const ScreenRows& rows, int row, int col, int width = 6);
// Waits until the screen differs from `before`.
::testing::AssertionResult WaitForChange(const TmuxSession& session, const ScreenRows& before,
                                         std::string_view what,
                                         std::chrono::milliseconds timeout = kDefaultTimeout);
// Presses keys and waits until the screen shows their effect.
::testing::AssertionResult PressAndWait(TmuxSession& session, const std::vector<std::string>& keys,
                                        std::string_view what);

// The terminal after the program has ended: the alternate screen left, the cursor shown,
// mouse reporting and the keypad's application mode off, the line discipline's mode as it
// was, no form left on the screen, and, in the bytes the program wrote last, the sequences
// that switch off mouse reporting and leave the alternate screen after its last drawing.
::testing::AssertionResult TerminalRestoredAfter(const TmuxSession& session,
                                                 std::string_view output);

}  // namespace veldanor::e2e
