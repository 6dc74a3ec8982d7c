#include "forms/terminal.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "forms/terminal_style.hpp"

namespace veldanor::forms {

static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
                  COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7,
              "CursesColour assumes the X/Open colour numbers");

namespace {

// Mouse reporting off in every encoding a terminal may have been switched to.
constexpr std::string_view kMouseOff = "\033[?1000l\033[?1002l\033[?1006l";
constexpr std::string_view kSgrMouseOn = "\033[?1006h";
constexpr std::string_view kSgrMousePrefix = "\033[<";
// Far above the codes that ncurses hands out to the terminal's extended keys.
constexpr int kSgrMouseKey = 0x7E00;
// Alt+Backspace: ESC before the DEL or BS that Backspace sends.
constexpr int kUndoKey = 0x7E01;

// What the signal handlers need, prepared by Open while it is still safe to allocate: the
// bytes that put the terminal back, and its mode from before the forms.
struct SignalState {
  int tty = -1;
  char restore[512] = {};
  std::size_t restore_length = 0;
  termios saved_mode{};
  bool have_saved_mode = false;
  void (*on_terminate)() = nullptr;
};
SignalState g_signal_state;
struct sigaction g_previous_action[NSIG];

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

void WriteAll(int fd, std::string_view text) { WriteAll(fd, text.data(), text.size()); }

// Async-signal-safe: write(2) and tcsetattr only.
void RestoreTerminalFromSignal() {
  const SignalState& state = g_signal_state;
  if (state.tty < 0) return;
  WriteAll(state.tty, state.restore, state.restore_length);
  if (state.have_saved_mode) ::tcsetattr(state.tty, TCSANOW, &state.saved_mode);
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
  ::sigaction(signal_number, &g_previous_action[signal_number], nullptr);
  if (info == nullptr || info->si_code <= 0 || signal_number == SIGABRT ||
      signal_number == SIGQUIT) {
    ::raise(signal_number);
  }
  errno = saved_errno;
}

// A terminfo string as bytes to write, without its "$<5>" padding, which only a real
// terminal's output routine would turn into delays.
std::string TerminfoString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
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

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal(int tty, FILE* out, FILE* in, SCREEN* screen)
      : tty_(tty), out_(out), in_(in), screen_(screen), utf8_(Utf8Locale()) {
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    set_up_colours();
    set_up_mouse();
    define_key("\033\177", kUndoKey);
    define_key("\033\b", kUndoKey);
    prepare_signal_state();
  }

  ~CursesTerminal() override { close(); }

  void draw(const Screen& screen) override {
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
    if (rows < kScreenRows || cols < kScreenCols) {
      show_size_notice(rows, cols);
      return;
    }
    if (redraw_all_) erase();
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        const Cell& cell = screen.at(r, c);
        if (!redraw_all_ && cell == last_.at(r, c)) continue;
        put_cell(r, c, cell);
      }
    }
    last_ = screen;
    redraw_all_ = false;
    place_cursor(screen.cursor);
    refresh();
    switch_on_sgr_mouse();
  }

  InputEvent read() override {
    int failures = 0;
    for (;;) {
      wint_t code = 0;
      const int kind = wget_wch(stdscr, &code);
      if (kind == ERR) {
        // Blocking input only fails when the terminal has gone: end as on a hang-up.
        if (errno != EINTR && ++failures > 100) ::raise(SIGHUP);
        continue;
      }
      failures = 0;
      if (kind == KEY_CODE_YES && code == KEY_RESIZE) {
        redraw_all_ = true;
        return InputEvent{InputEvent::Type::Resize};
      }
      std::optional<InputEvent> event;
      if (kind == KEY_CODE_YES) {
        event = function_key(static_cast<int>(code));
      } else if (auto key = CharacterKey(static_cast<char32_t>(code))) {
        event = InputEvent{InputEvent::Type::Key, *key};
      }
      // Nothing of the forms is on the screen while it is too small: typing blind would edit
      // the file unseen.
      const bool too_small = getmaxy(stdscr) < kScreenRows || getmaxx(stdscr) < kScreenCols;
      if (event && !too_small) return *event;
    }
  }

  void beep() override {
    if (!closed_) ::beep();
  }

  void show_outside(const std::vector<std::string>& lines) override {
    if (closed_) return;
    def_prog_mode();
    endwin();
    WriteAll(tty_, kMouseOff);
    for (const std::string& line : lines) {
      WriteAll(tty_, PlainLine(line, utf8_));
      WriteAll(tty_, "\r\n");
    }
    WriteAll(tty_, "Press any key to continue");
    await_key();
    WriteAll(tty_, "\r\n");
    reset_prog_mode();
    sgr_mouse_pending_ = own_sgr_mouse_;
    clearok(curscr, TRUE);
    redraw_all_ = true;
  }

  void close() override {
    if (closed_) return;
    closed_ = true;
    endwin();
    // ncurses switches off only the reporting it switched on itself.
    WriteAll(tty_, kMouseOff);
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
    // Pair 0 is light grey on black, the console's colours, on any terminal.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    const int colours = depth_ == ColourDepth::Sixteen ? 16 : 8;
    for (int back = 0; back < colours; ++back) {
      for (int fore = 0; fore < colours; ++fore) {
        const int pair = PairNumber(back, fore, colours);
        if (pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(fore), static_cast<short>(back));
      }
    }
  }

  void set_up_mouse() {
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED,
              nullptr);
    // The toolkit tells clicks and double-clicks apart itself, from position and time.
    mouseinterval(0);
    // ncurses decodes SGR reports only where terminfo names them (kmous "\E[<" or XM with
    // 1006); tmux's and screen's entries offer only the old encoding, which has no places
    // beyond column 223 and does not say which button was released. There the reports are
    // switched on and read here.
    const std::string kmous = TerminfoString("kmous");
    const std::string xm = TerminfoString("XM");
    const bool curses_reads_sgr = kmous.starts_with(kSgrMousePrefix) ||
                                  xm.find("1006") != std::string::npos || tigetnum("XM") == 1006;
    if (!kmous.empty() && !curses_reads_sgr &&
        define_key(kSgrMousePrefix.data(), kSgrMouseKey) == OK) {
      own_sgr_mouse_ = true;
      sgr_mouse_pending_ = true;
    }
  }

  void prepare_signal_state() {
    std::string restore = TerminfoString("sgr0");
    restore += kMouseOff;
    restore += TerminfoString("cnorm");
    restore += TerminfoString("rmkx");
    restore += TerminfoString("rmcup");
    SignalState& state = g_signal_state;
    if (restore.size() <= sizeof state.restore) {
      std::memcpy(state.restore, restore.data(), restore.size());
      state.restore_length = restore.size();
    }
  }

  void show_size_notice(int rows, int cols) {
    erase();
    attrset(A_NORMAL);
    const std::string notice = SizeNotice(cols, rows);
    mvaddnstr(0, 0, notice.c_str(), cols);
    set_cursor(0);
    refresh();
    switch_on_sgr_mouse();
    redraw_all_ = true;
  }

  // Straight to the terminal, once curses has flushed all it had (putp would write to
  // standard output). Again after each hand-over, since ending curses switched it off.
  void switch_on_sgr_mouse() {
    if (!sgr_mouse_pending_) return;
    WriteAll(tty_, kSgrMouseOn);
    sgr_mouse_pending_ = false;
  }

  void put_cell(int row, int col, const Cell& cell) {
    char32_t glyph = DrawableGlyph(cell.glyph, utf8_);
    // A character that the terminal would draw wider or not at all would shift the row.
    if (utf8_ && glyph >= 0x80 && ::wcwidth(static_cast<wchar_t>(glyph)) != 1) glyph = U'\uFFFD';
    const CellStyle style = StyleFor(cell.colours, cell.highlight, depth_);
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.reverse) attributes |= A_REVERSE;
    if (style.underline) attributes |= A_UNDERLINE;
    const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t out{};
    setcchar(&out, text, attributes, static_cast<short>(style.pair), nullptr);
    mvadd_wch(row, col, &out);
  }

  void place_cursor(const Cursor& cursor) {
    const bool inside =
        cursor.row >= 0 && cursor.row < kScreenRows && cursor.col >= 0 && cursor.col < kScreenCols;
    if (cursor.shape == CursorShape::Hidden || !inside) {
      set_cursor(0);
      return;
    }
    move(cursor.row, cursor.col);
    set_cursor(cursor.shape == CursorShape::Block ? 2 : 1);
  }

  void set_cursor(int visibility) {
    if (visibility == cursor_visibility_) return;
    // Terminals without a "very visible" cursor show the normal one.
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursor_visibility_ = visibility;
  }

  std::optional<InputEvent> function_key(int code) {
    switch (code) {
      case KEY_MOUSE:
        return curses_mouse();
      case kSgrMouseKey:
        return sgr_mouse();
      case kUndoKey:
        return key(Key::Undo);
      case KEY_BTAB:
        return key(Key::BackTab);
      case KEY_IC:
        return key(Key::Insert);
      case KEY_DC:
        return key(Key::Delete);
      case KEY_BACKSPACE:
        return key(Key::Backspace);
      case KEY_ENTER:
        return key(Key::Enter);
      case KEY_LEFT:
        return key(Key::Left);
      case KEY_RIGHT:
        return key(Key::Right);
      case KEY_UP:
        return key(Key::Up);
      case KEY_DOWN:
        return key(Key::Down);
      case KEY_HOME:
      case KEY_A1:
        return key(Key::Home);
      case KEY_END:
      case KEY_C1:
        return key(Key::End);
      case KEY_PPAGE:
      case KEY_A3:
        return key(Key::PageUp);
      case KEY_NPAGE:
      case KEY_C3:
        return key(Key::PageDown);
      default:
        return std::nullopt;
    }
  }

  static InputEvent key(Key which) { return InputEvent{InputEvent::Type::Key, Press(which)}; }

  static std::optional<InputEvent> mouse_at(InputEvent::Type type, int row, int col) {
    if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return std::nullopt;
    InputEvent event{type};
    event.row = row;
    event.col = col;
    return event;
  }

  std::optional<InputEvent> curses_mouse() {
    MEVENT event{};
    if (getmouse(&event) != OK) return std::nullopt;
    if (event.bstate & BUTTON1_DOUBLE_CLICKED) {
      return mouse_at(InputEvent::Type::MouseDoubleClick, event.y, event.x);
    }
    // Some terminals report only whole clicks.
    if (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) {
      return mouse_at(InputEvent::Type::MousePress, event.y, event.x);
    }
    return std::nullopt;
  }

  // The rest of a report after "\033[<", which arrives in the same write as its start.
  std::optional<InputEvent> sgr_mouse() {
    std::string report;
    wtimeout(stdscr, 100);
    while (report.size() < 24) {
      wint_t code = 0;
      const int kind = wget_wch(stdscr, &code);
      if (kind != OK || code > 0x7F) break;
      report += static_cast<char>(code);
      if (code == 'M' || code == 'm') break;
    }
    wtimeout(stdscr, -1);
    const auto mouse = ParseSgrMouse(report);
    if (!mouse || !mouse->left_press()) return std::nullopt;
    return mouse_at(InputEvent::Type::MousePress, mouse->row, mouse->col);
  }

  // One key in raw mode; what was typed before the prompt and the rest of the key's own
  // sequence are discarded.
  void await_key() {
    termios mode{};
    if (::tcgetattr(tty_, &mode) != 0) return;
    termios raw = mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcflush(tty_, TCIFLUSH);
    ::tcsetattr(tty_, TCSANOW, &raw);
    char key = 0;
    while (::read(tty_, &key, 1) < 0 && errno == EINTR) {
    }
    ::tcflush(tty_, TCIFLUSH);
    ::tcsetattr(tty_, TCSANOW, &mode);
  }

  int tty_;
  FILE* out_;
  FILE* in_;
  SCREEN* screen_;
  bool utf8_;
  ColourDepth depth_ = ColourDepth::Monochrome;
  bool own_sgr_mouse_ = false;
  bool sgr_mouse_pending_ = false;
  bool closed_ = false;
  bool redraw_all_ = true;
  bool resumed_ = false;
  int cursor_visibility_ = -1;
  Screen last_;
};

}  // namespace

std::unique_ptr<Terminal> Terminal::Open() {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return nullptr;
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
    const int error = errno != 0 ? errno : ENOTTY;
    if (out != nullptr)
      std::fclose(out);
    else if (out_fd >= 0)
      ::close(out_fd);
    if (in != nullptr)
      std::fclose(in);
    else if (in_fd >= 0)
      ::close(in_fd);
    ::close(tty);
    errno = error;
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
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = OnTerminateSignal;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal_number, &action, nullptr);

  struct sigaction crash {};
  sigfillset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  crash.sa_sigaction = OnCrashSignal;
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) {
    ::sigaction(signal_number, &crash, &g_previous_action[signal_number]);
  }
}

}  // namespace veldanor::forms
