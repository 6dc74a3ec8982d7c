#include "terminal/terminal.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/write_all.hpp"
#include "forms/viewport.hpp"
#include "terminal/key_reader.hpp"
#include "terminal/presenter.hpp"
#include "terminal/terminal_style.hpp"
#include "terminal/terminal_type.hpp"

namespace veldanor::terminal {

static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
                  COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7,
              "CursesColour assumes the X/Open colour numbers");

namespace {

// Mouse reporting off in every encoding a terminal may have been switched to.
constexpr std::string_view kMouseOff = "\033[?1000l\033[?1002l\033[?1006l";
// Presses and releases, in the SGR encoding, which has places beyond column 223 and says
// which button was released; a terminal without it sends the old encoding, read as well.
constexpr std::string_view kMouseOn = "\033[?1000h\033[?1006h";
// Alt (1039) and Meta (1036) as ESC before the key, never as a key with its eighth bit set,
// which would arrive as a character; the terminal's own setting is saved first (XTSAVE) and
// given back (XTRESTORE). Terminals that know neither leave them be.
constexpr std::string_view kAltModesSave = "\033[?1036;1039s";
constexpr std::string_view kAltModesOn = "\033[?1036;1039h";
constexpr std::string_view kAltModesRestore = "\033[?1036;1039r";

struct RestoreBytes {
  char data[512] = {};
  std::size_t length = 0;
};

// What the signal handlers need, prepared while it is still safe to allocate: the bytes that
// put the terminal back, and its mode from before the forms.
struct SignalState {
  int tty = -1;
  // Two copies, since the bytes change with the terminal's size: a handler reads the current
  // one while the other is being made.
  RestoreBytes restore[2];
  volatile sig_atomic_t current = 0;
  termios saved_mode{};
  bool have_saved_mode = false;
  // The terminal's Alt modes were saved and ours are on: they are given back once, so that a
  // second restore never brings back anything but the terminal's own.
  volatile sig_atomic_t alt_modes_saved = 0;
  void (*on_terminate)() = nullptr;
};
SignalState g_signal_state;
struct sigaction g_previous_action[NSIG];

// What the stop, continue and resize handlers tell the key reader: flags, and a pipe whose
// byte wakes it from waiting for the terminal.
struct InputSignals {
  volatile sig_atomic_t resumed = 0;
  volatile sig_atomic_t resized = 0;
  int wake_read = -1;
  int wake_write = -1;
};
InputSignals g_input_signals;

// Nothing is left to do when the terminal takes no more: the bytes are for it alone.
void WriteAll(int fd, const char* data, std::size_t size) { files::WriteAll(fd, data, size); }

void WriteAll(int fd, std::string_view text) { WriteAll(fd, text.data(), text.size()); }

// Async-signal-safe: write(2) only.
void GiveAltModesBack() {
  SignalState& state = g_signal_state;
  if (state.tty < 0 || state.alt_modes_saved == 0) return;
  state.alt_modes_saved = 0;
  WriteAll(state.tty, kAltModesRestore);
}

void TakeAltModes() {
  SignalState& state = g_signal_state;
  if (state.tty < 0) return;
  if (state.alt_modes_saved == 0) WriteAll(state.tty, kAltModesSave);
  state.alt_modes_saved = 1;
  // Set again even when saved: whoever had the terminal during a stop may have changed them.
  WriteAll(state.tty, kAltModesOn);
}

// Everything that puts the terminal back as it was before the forms, for every way out.
// Async-signal-safe: write(2) and tcsetattr only.
void RestoreTerminalFromSignal() {
  const SignalState& state = g_signal_state;
  if (state.tty < 0) return;
  const RestoreBytes& bytes = state.restore[state.current];
  WriteAll(state.tty, bytes.data, bytes.length);
  GiveAltModesBack();
  if (state.have_saved_mode) ::tcsetattr(state.tty, TCSANOW, &state.saved_mode);
}

void WakeKeyReader() {
  const int saved_errno = errno;
  const char byte = 0;
  if (g_input_signals.wake_write >= 0) {
    [[maybe_unused]] const ssize_t put = ::write(g_input_signals.wake_write, &byte, 1);
  }
  errno = saved_errno;
}

// Ctrl+Z: the terminal goes back as it was, then the process stops as it would have without
// the handler. A process whose shell has no job control is not stopped at all (its group is
// orphaned): either way the display is taken back before the next key is read.
extern "C" void OnStopSignal(int) {
  const int saved_errno = errno;
  RestoreTerminalFromSignal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t just_stop;
  sigemptyset(&just_stop);
  sigaddset(&just_stop, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);  // stopped here until continued
  ::sigaction(SIGTSTP, &ours, nullptr);
  g_input_signals.resumed = 1;
  WakeKeyReader();
  errno = saved_errno;
}

// Also after SIGSTOP, which no handler sees: whoever had the terminal meanwhile may have
// changed its modes.
extern "C" void OnContinueSignal(int) {
  g_input_signals.resumed = 1;
  WakeKeyReader();
}

extern "C" void OnResizeSignal(int) {
  g_input_signals.resized = 1;
  WakeKeyReader();
}

void SetInputSignalHandlers(bool ours) {
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  const std::pair<int, void (*)(int)> handlers[] = {
      {SIGTSTP, OnStopSignal}, {SIGCONT, OnContinueSignal}, {SIGWINCH, OnResizeSignal}};
  for (const auto& [signal_number, handler] : handlers) {
    action.sa_handler = ours ? handler : SIG_DFL;
    ::sigaction(signal_number, &action, nullptr);
  }
}

extern "C" void OnTerminateSignal(int signal_number) {
  RestoreTerminalFromSignal();
  if (g_signal_state.on_terminate != nullptr) g_signal_state.on_terminate();
  ::_exit(128 + signal_number);
}

// The disposition from before comes back (the default, or a sanitizer's report), so the
// process still dies of the signal once the terminal is usable again. A fault raised by an
// instruction recurs when the handler returns; a signal that was sent is sent again.
extern "C" void OnCrashSignal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  RestoreTerminalFromSignal();
  // A backup's half-made copy goes too: nothing else would ever remove it.
  if (g_signal_state.on_terminate != nullptr) g_signal_state.on_terminate();
  ::sigaction(signal_number, &g_previous_action[signal_number], nullptr);
  const bool fault = signal_number == SIGSEGV || signal_number == SIGBUS ||
                     signal_number == SIGFPE || signal_number == SIGILL;
  if (!fault || info == nullptr || info->si_code <= 0) ::raise(signal_number);
  errno = saved_errno;
}

// Terminfo's bytes without their "$<5>" padding, which only a real terminal's output routine
// would turn into delays.
std::string WithoutPadding(const char* value) {
  if (value == nullptr) return {};
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

const char* TerminfoValue(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// A terminfo string as bytes to write.
std::string TerminfoString(const char* name) { return WithoutPadding(TerminfoValue(name)); }

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal(int tty, FILE* out, FILE* in, SCREEN* screen)
      : tty_(tty),
        out_(out),
        in_(in),
        screen_(screen),
        utf8_(Utf8Locale()),
        reader_(tty, DecoderForLocale()) {
    cbreak();
    noecho();
    nonl();
    // No meta(): it would send the terminal's smm, after which Alt sets the eighth bit and
    // Alt+Backspace arrives as a character. The Alt modes ask for ESC before the key instead.
    // The keys are read here from the raw bytes, not by curses, whose check for waiting keys
    // would only cut frames short.
    typeahead(-1);
    flow_control_off();
    set_up_colours();
    set_up_input_modes();
    prepare_signal_state(getmaxy(stdscr));
    set_up_input_signals();
  }

  ~CursesTerminal() override { close(); }

  void draw(const forms::Screen& screen, const forms::StatusLine& status) override {
    if (closed_) return;
    // Until it has once come back from endwin, ncurses takes itself for a low-level terminfo
    // user and flushes after every cursor move: a frame would go out as one write per move
    // (about 30 for the start screen). Leaving once before the first frame makes every frame
    // one write; nothing is on the screen yet, and the refresh below takes the display back.
    if (!resumed_) {
      def_prog_mode();
      endwin();
      resumed_ = true;
    }
    const int rows = getmaxy(stdscr), cols = getmaxx(stdscr);
    if (rows != restore_rows_) prepare_signal_state(rows);
    const forms::Viewport view = forms::ViewportFor(rows, cols, screen.in_view(), shown_.view);
    FramePlan plan = PlanFrame(shown_, screen, status, view);
    shown_ = std::move(plan.next);
    if (plan.size_notice) {
      show_size_notice(rows, cols);
      return;
    }
    if (plan.clear_terminal) clearok(curscr, TRUE);
    if (plan.repaint) erase();
    for (const CellWrite& write : plan.cells) put_cell(write.at, write.cell);
    place_cursor(view, screen.cursor);
    refresh();
    switch_on_input_modes();
  }

  InputEvent read(std::optional<std::chrono::milliseconds> timeout) override {
    using std::chrono::steady_clock;
    // The time is that of the message on the status line or the last row, which goes then.
    const steady_clock::time_point deadline =
        timeout ? steady_clock::now() + *timeout : steady_clock::time_point::max();
    for (;;) {
      if (g_input_signals.resumed != 0) {
        g_input_signals.resumed = 0;
        take_display_back();
        return InputEvent{InputEvent::Type::Resize};
      }
      if (g_input_signals.resized != 0) {
        g_input_signals.resized = 0;
        follow_terminal_size();
        return InputEvent{InputEvent::Type::Resize};
      }
      int wait_ms = -1;
      if (timeout) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return InputEvent{InputEvent::Type::Timeout};
        wait_ms = static_cast<int>(left.count());
      }
      const auto input = reader_.next(g_input_signals.wake_read, wait_ms);
      if (!input) {
        // Reading only fails once the terminal has gone: end as on a hang-up.
        if (reader_.gone()) ::raise(SIGHUP);
        drain_wake_pipe();
        continue;
      }
      if (const std::optional<InputEvent> event =
              FormsEvent(*input, shown_.view, getmaxy(stdscr), getmaxx(stdscr)))
        return *event;
    }
  }

  void beep() override {
    if (!closed_) ::beep();
  }

  void show_outside(const std::vector<std::string>& lines) override {
    if (closed_) return;
    def_prog_mode();
    endwin();
    WriteAll(tty_, input_modes_off_);
    GiveAltModesBack();
    {
      // Raw before the prompt shows, so that no key pressed then acts as a signal.
      const RawInputMode raw(tty_);
      reader_.await_any_key([this, &lines] {
        for (const std::string& line : lines) {
          WriteAll(tty_, PlainLine(line, utf8_));
          WriteAll(tty_, "\r\n");
        }
        WriteAll(tty_, "Press any key to continue");
      });
    }
    WriteAll(tty_, "\r\n");
    reset_prog_mode();
    input_modes_pending_ = true;
    clearok(curscr, TRUE);
    shown_.stale = true;
  }

  void close() override {
    if (closed_) return;
    closed_ = true;
    SetInputSignalHandlers(false);
    for (int* wake : {&g_input_signals.wake_read, &g_input_signals.wake_write}) {
      if (*wake >= 0) ::close(*wake);
      *wake = -1;
    }
    endwin();
    WriteAll(tty_, input_modes_off_);
    GiveAltModesBack();
    // Keys and mouse reports meant for the forms must not reach the shell.
    ::tcflush(tty_, TCIFLUSH);
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
    // The descriptor itself stays open for the signal handlers, which may still restore the
    // mode while the failure report waits for its key.
  }

 private:
  void set_up_colours() {
    if (NoColorRequested() || !has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 16 * 16) {
      depth_ = ColourDepth::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
      depth_ = ColourDepth::Eight;
    } else {
      return;
    }
    const int colours = depth_ == ColourDepth::Sixteen ? 16 : 8;
    // The console's light grey on black takes pair 0 where the terminal has no pair to spare
    // (8 colours in 64 pairs): the cells around a centred grid are then black. With a pair to
    // spare it goes there, and pair 0 stays the terminal's own colours, for those cells.
    if (COLOR_PAIRS > colours * colours && use_default_colors() == OK) {
      plain_pair_ = colours * colours;
      init_pair(static_cast<short>(plain_pair_), COLOR_WHITE, COLOR_BLACK);
    } else {
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    for (int back = 0; back < colours; ++back) {
      for (int fore = 0; fore < colours; ++fore) {
        const int pair = PairNumber(back, fore, colours);
        if (pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(fore), static_cast<short>(back));
      }
    }
  }

  // The keypad's application mode, as terminfo asks for it, and the mouse where the
  // terminal reports one; both are switched on after each frame that took the display back.
  void set_up_input_modes() {
    input_modes_on_ = TerminfoString("smkx");
    input_modes_off_ = std::string(kMouseOff) + TerminfoString("rmkx");
    if (!TerminfoString("kmous").empty() || !TerminfoString("XM").empty())
      input_modes_on_ += kMouseOn;
  }

  void set_up_input_signals() {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
      g_input_signals.wake_read = wake[0];
      g_input_signals.wake_write = wake[1];
    }
    SetInputSignalHandlers(true);
  }

  // Ctrl+S and Ctrl+Q are no keys of the forms. With flow control on, Ctrl+S would stop the
  // display while every keystroke still went into the file. Curses keeps the mode as its own,
  // and gives back the one from before whenever it hands the terminal over.
  void flow_control_off() {
    termios mode{};
    if (::tcgetattr(tty_, &mode) != 0) return;
    mode.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    ::tcsetattr(tty_, TCSANOW, &mode);
    def_prog_mode();
  }

  // The bytes end with the cursor on the terminal's last line, where EXIT leaves it too, so that
  // on a terminal without an alternate screen the shell's prompt comes below the forms. They are
  // made anew when the size changes, into the copy that the handlers are not reading.
  void prepare_signal_state(int rows) {
    std::string restore = TerminfoString("sgr0");
    restore += TerminfoString("rmacs");
    restore += kMouseOff;
    restore += TerminfoString("cnorm");
    restore += TerminfoString("rmkx");
    if (const char* move = TerminfoValue("cup"); move != nullptr && rows > 0)
      restore += WithoutPadding(tiparm(move, rows - 1, 0));
    restore += TerminfoString("rmcup");
    SignalState& state = g_signal_state;
    const int spare = 1 - state.current;
    RestoreBytes& bytes = state.restore[spare];
    if (restore.size() > sizeof bytes.data) return;
    std::memcpy(bytes.data, restore.data(), restore.size());
    bytes.length = restore.size();
    state.current = spare;
    restore_rows_ = rows;
  }

  void show_size_notice(int rows, int cols) {
    erase();
    attrset(A_NORMAL);
    const std::vector<std::string> notice = SizeNotice(cols, rows);
    for (std::size_t i = 0; i < notice.size() && static_cast<int>(i) < rows; ++i)
      mvaddnstr(static_cast<int>(i), 0, notice[i].c_str(), cols);
    set_cursor(0);
    refresh();
    switch_on_input_modes();
    shown_.stale = true;
  }

  // Straight to the terminal, once curses has flushed all it had (putp would write to
  // standard output).
  void switch_on_input_modes() {
    if (!input_modes_pending_) return;
    WriteAll(tty_, input_modes_on_);
    TakeAltModes();
    input_modes_pending_ = false;
  }

  // After a stop: the terminal was given back, and whoever had it meanwhile may have changed
  // its modes and its size. Ending curses once more makes the next frame take it back whole,
  // as after a hand-over.
  void take_display_back() {
    endwin();
    reset_prog_mode();
    input_modes_pending_ = true;
    follow_terminal_size();
    clearok(curscr, TRUE);
  }

  void follow_terminal_size() {
    winsize size{};
    if (::ioctl(tty_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resizeterm(size.ws_row, size.ws_col);
    shown_.stale = true;
  }

  static void drain_wake_pipe() {
    char bytes[64];
    while (::read(g_input_signals.wake_read, bytes, sizeof bytes) > 0) {
    }
  }

  void put_cell(forms::Place place, const forms::Cell& cell) {
    // Only UTF-8 has double lines; the terminal's line-drawing set and ASCII do not.
    const CellStyle style = StyleFor(cell, depth_, utf8_);
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.reverse) attributes |= A_REVERSE;
    if (style.underline) attributes |= A_UNDERLINE;
    char32_t glyph = DrawableGlyph(cell.glyph, utf8_);
    // Without UTF-8, lines come from the terminal's own line-drawing set: curses sends the
    // letter that stands for the line between the switches in and out of the set. A glyph
    // that the terminal's set lacks keeps its ASCII stand-in.
    if (!utf8_) {
      const std::optional<char> letter = AlternateSetLetter(cell.glyph);
      if (letter && (NCURSES_ACS(*letter) & A_ALTCHARSET) != 0) {
        glyph = static_cast<unsigned char>(*letter);
        attributes |= A_ALTCHARSET;
      }
    }
    const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t out{};
    const int pair =
        style.pair == 0 && depth_ != ColourDepth::Monochrome ? plain_pair_ : style.pair;
    setcchar(&out, text, attributes, static_cast<short>(pair), nullptr);
    mvadd_wch(place.row, place.col, &out);
  }

  void place_cursor(const forms::Viewport& view, const forms::Cursor& cursor) {
    const std::optional<forms::Place> place = view.to_terminal({cursor.row, cursor.col});
    if (cursor.shape == forms::CursorShape::Hidden || !place) {
      set_cursor(0);
      return;
    }
    move(place->row, place->col);
    set_cursor(cursor.shape == forms::CursorShape::Block ? 2 : 1);
  }

  void set_cursor(int visibility) {
    if (visibility == cursor_visibility_) return;
    // Terminals without a "very visible" cursor show the normal one.
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursor_visibility_ = visibility;
  }

  int tty_;
  FILE* out_;
  FILE* in_;
  SCREEN* screen_;
  bool utf8_;
  KeyReader reader_;
  ColourDepth depth_ = ColourDepth::Monochrome;
  int plain_pair_ = 0;     // the pair of light grey on black
  int restore_rows_ = -1;  // the terminal's height when the signal state was prepared
  std::string input_modes_on_;
  std::string input_modes_off_;
  bool input_modes_pending_ = true;
  bool closed_ = false;
  bool resumed_ = false;
  int cursor_visibility_ = -1;
  // What the terminal shows of the forms; its view also places mouse reports on the grid.
  ShownFrame shown_;
};

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(std::string& refusal) {
  refusal = "needs a terminal";
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return nullptr;
  const TerminfoEntry entry = LookUpTerminalType(tty);
  if (std::optional<std::string> refused = TerminalTypeRefusal(
          std::getenv("TERM"), entry.described, entry.status, entry.addresses_cursor)) {
    ::close(tty);
    refusal = *refused;
    return nullptr;
  }
  // curses owns two streams of its own; the first descriptor stays for the signal handlers.
  FILE* out = nullptr;
  FILE* in = nullptr;
  const int out_fd = ::fcntl(tty, F_DUPFD_CLOEXEC, 0);
  const int in_fd = ::fcntl(tty, F_DUPFD_CLOEXEC, 0);
  if (out_fd >= 0) out = ::fdopen(out_fd, "w");
  if (in_fd >= 0) in = ::fdopen(in_fd, "r");
  termios mode{};
  const bool have_mode = ::tcgetattr(tty, &mode) == 0;
  SCREEN* screen = out != nullptr && in != nullptr ? newterm(nullptr, out, in) : nullptr;
  if (screen == nullptr) {
    if (out != nullptr)
      std::fclose(out);
    else if (out_fd >= 0)
      ::close(out_fd);
    if (in != nullptr)
      std::fclose(in);
    else if (in_fd >= 0)
      ::close(in_fd);
    ::close(tty);
    return nullptr;
  }
  set_term(screen);
  g_signal_state.saved_mode = mode;
  g_signal_state.have_saved_mode = have_mode;
  g_signal_state.tty = tty;
  return std::make_unique<CursesTerminal>(tty, out, in, screen);
}

void InstallSignalHandlers(void (*on_terminate)()) {
  g_signal_state.on_terminate = on_terminate;
  // A write past a file size limit, or to a terminal or pipe that has gone, fails with its
  // error and goes through the failure report instead of ending the program mid-edit.
  for (int signal_number : {SIGXFSZ, SIGPIPE}) ::signal(signal_number, SIG_IGN);

  // Every other signal whose default is to end the process without a core.
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = OnTerminateSignal;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                            SIGPOLL, SIGSTKFLT, SIGPWR}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    ::sigaction(signal_number, &action, nullptr);

  struct sigaction crash {};
  sigfillset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  crash.sa_sigaction = OnCrashSignal;
  for (int signal_number :
       {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU}) {
    ::sigaction(signal_number, &crash, &g_previous_action[signal_number]);
  }
}

}  // namespace veldanor::terminal
