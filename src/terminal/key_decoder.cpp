#include "terminal/key_decoder.hpp"

#include <charconv>

#include "text/utf8.hpp"

namespace veldanor::terminal {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;  // CAN and SUB cut a string short, as in a terminal
constexpr unsigned char kSub = 0x1A;
// The C1 controls that begin sequences and strings, and ST, which ends a string.
constexpr char32_t kDcs = 0x90;
constexpr char32_t kSos = 0x98;
constexpr char32_t kCsi = 0x9B;
constexpr char32_t kSt = 0x9C;
constexpr char32_t kOsc = 0x9D;
constexpr char32_t kPm = 0x9E;
constexpr char32_t kApc = 0x9F;
constexpr char32_t kSs3 = 0x8F;
constexpr unsigned char kUtf8C1Lead = 0xC2;  // U+0080 to U+009F are C2 80 to C2 9F in UTF-8
// Longer than any sequence of a key or a mouse report of the grid.
constexpr std::size_t kLongestSequence = 32;
constexpr int kOldMouseBytes = 3;

constexpr bool IsParameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
constexpr bool IsIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
constexpr bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
constexpr bool IsC1(char32_t code) { return code >= 0x80 && code <= 0x9F; }

// The keys of "ESC [ n ~", the VT220 editing keypad; 7 and 8 are rxvt's Home and End.
std::optional<forms::Key> TildeKey(std::string_view number) {
  int value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  switch (value) {
    case 1:
    case 7:
      return forms::Key::Home;
    case 2:
      return forms::Key::Insert;
    case 3:
      return forms::Key::Delete;
    case 4:
    case 8:
      return forms::Key::End;
    case 5:
      return forms::Key::PageUp;
    case 6:
      return forms::Key::PageDown;
    case 11:  // F1 on the VT220 and rxvt
      return forms::Key::Help;
    default:
      return std::nullopt;
  }
}

// Cursor keys and Home and End end a CSI in normal mode and an SS3 in application mode.
std::optional<forms::Key> CursorKey(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return forms::Key::Up;
    case 'B':
      return forms::Key::Down;
    case 'C':
      return forms::Key::Right;
    case 'D':
      return forms::Key::Left;
    case 'H':
      return forms::Key::Home;
    case 'F':
      return forms::Key::End;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<MouseReport> ParseSgrMouse(std::string_view report) {
  int numbers[3] = {0, 0, 0};
  int count = 0;
  bool digits = false;
  for (std::size_t i = 0; i < report.size(); ++i) {
    const char ch = report[i];
    if (ch >= '0' && ch <= '9') {
      if (count >= 3 || numbers[count] > 100000) return std::nullopt;
      numbers[count] = numbers[count] * 10 + (ch - '0');
      digits = true;
    } else if (ch == ';') {
      if (!digits || ++count >= 3) return std::nullopt;
      digits = false;
    } else if ((ch == 'M' || ch == 'm') && i + 1 == report.size()) {
      if (!digits || count != 2 || numbers[1] < 1 || numbers[2] < 1) return std::nullopt;
      return MouseReport{numbers[0], numbers[2] - 1, numbers[1] - 1, ch == 'm'};
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // the final letter never came
}

void KeyDecoder::feed(std::string_view bytes) {
  for (const char byte : bytes) take(static_cast<unsigned char>(byte));
}

std::optional<TerminalInput> KeyDecoder::next() {
  if (decoded_.empty()) return std::nullopt;
  TerminalInput input = decoded_.front();
  decoded_.pop_front();
  return input;
}

void KeyDecoder::escape_delay_passed() {
  if (!in_paste_) after_cr_ = false;
  switch (state_) {
    case State::Escape:
      state_ = State::Ground;
      emit_key(forms::Press(forms::Key::Escape));
      return;
    case State::EscapeIntermediate:
      state_ = State::Ground;
      emit_other();  // Alt with Space or a sign
      return;
    case State::String:
      // A terminal sends a string in one write: an opening alone was Alt with its key.
      if (!string_empty_) return;
      state_ = State::Ground;
      emit_other();
      return;
    case State::StringEscape:
      // A string that never ended, and the user's Escape to get out of it.
      state_ = State::Ground;
      return;
    default:
      return;
  }
}

void KeyDecoder::take(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      ground(byte);
      return;
    case State::Escape:
      escape_byte(byte);
      return;
    case State::EscapeIntermediate:
      // ECMA-48's nF sequences run to a final byte; the escape delay ends Alt with Space or a
      // sign, so that the next key is never taken for its final byte.
      if (IsIntermediate(byte)) return;
      state_ = State::Ground;
      emit_other();
      if (byte < 0x30 || byte > 0x7E) ground(byte);
      return;
    case State::String:
      string_byte(byte);
      return;
    case State::StringEscape:
      if (byte == '\\') {
        state_ = State::Ground;
        return;
      }
      // Cut short: the ESC begins whatever follows, as it does in a terminal.
      state_ = State::Escape;
      escape_byte(byte);
      return;
    case State::Csi:
    case State::Ss3:
      sequence_byte(byte);
      return;
    case State::ConsoleFunctionKey:
      state_ = State::Ground;
      if (byte == 'A') {
        emit_key(forms::Press(forms::Key::Help));  // F1
      } else {
        emit_other();
        if (!IsFinal(byte)) ground(byte);
      }
      return;
    case State::OldMouse:
      // Three bytes of any value: the button and the place, each plus 32.
      sequence_ += static_cast<char>(byte);
      if (sequence_.size() == kOldMouseBytes) finish_old_mouse();
      return;
    case State::Utf8:
      if (!text::IsUtf8Continuation(byte)) {
        state_ = State::Ground;
        utf8_.clear();
        emit_other();  // a character cut short
        ground(byte);
        return;
      }
      utf8_ += static_cast<char>(byte);
      if (utf8_.size() < utf8_length_) return;
      state_ = State::Ground;
      // Overlong forms, surrogates and code points beyond Unicode are no characters.
      if (const text::Decoded decoded = text::DecodeUtf8(utf8_, 0);
          decoded.length != utf8_.size() || alt_) {
        emit_other();
      } else if (IsC1(decoded.cp)) {
        c1_control(decoded.cp);
      } else {
        character(decoded.cp);
      }
      utf8_.clear();
      return;
  }
}

// The byte after an ESC.
void KeyDecoder::escape_byte(unsigned char byte) {
  if (byte == '[') {
    start(State::Csi);
  } else if (byte == 'O') {
    start(State::Ss3);
  } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
    start_string(byte == ']');
  } else if (byte == kEsc) {
    emit_key(
        forms::Press(forms::Key::Escape));  // the first of two: the second may begin a sequence
  } else if (byte == 0x7F || byte == 0x08) {
    state_ = State::Ground;
    emit_key(forms::Press(forms::Key::Undo));  // Alt+Backspace
  } else if (byte == '\t') {
    state_ = State::Ground;
    emit_key(forms::Press(forms::Key::BackTab));  // Shift+Tab on the Linux console
  } else if (IsIntermediate(byte)) {
    state_ = State::EscapeIntermediate;
  } else if (byte >= 0x30 && byte <= 0x7E) {
    state_ = State::Ground;
    emit_other();  // Alt with a key, as terminals send it
  } else if (byte >= 0x80 && encoding_ == Encoding::Utf8 && text::Utf8SequenceLength(byte) > 0) {
    ground(byte);  // Alt with a character beyond ASCII, read whole
    alt_ = true;
  } else if (byte >= 0xA0 && encoding_ == Encoding::EightBit) {
    state_ = State::Ground;
    emit_other();
  } else {
    // A control or a byte that is no character cannot continue a sequence: the ESC was
    // the key.
    state_ = State::Ground;
    emit_key(forms::Press(forms::Key::Escape));
    ground(byte);
  }
}

void KeyDecoder::ground(unsigned char byte) {
  alt_ = false;
  if (after_cr_) {
    after_cr_ = false;
    if (byte == '\n') return;  // CR LF: one line break
  }
  if (byte == kEsc) {
    state_ = State::Escape;
    return;
  }
  if (byte < 0x80) {
    character(byte);
    after_cr_ = byte == '\r';
    return;
  }
  if (encoding_ == Encoding::EightBit) {
    if (IsC1(byte)) {
      c1_control(byte);
    } else if (const auto ch = character_of_byte_(byte)) {
      character(*ch);
    } else {
      emit_other();
    }
    return;
  }
  utf8_length_ = text::Utf8SequenceLength(byte);
  if (utf8_length_ == 0) {
    emit_other();  // a continuation byte out of place, or no UTF-8 at all
    return;
  }
  utf8_.assign(1, static_cast<char>(byte));
  state_ = State::Utf8;
}

void KeyDecoder::character(char32_t ch) {
  if (const auto key = CharacterKey(ch)) {
    emit_key(*key);
  } else {
    emit_other();
  }
}

void KeyDecoder::c1_control(char32_t code) {
  switch (code) {
    case kCsi:
      start(State::Csi);
      return;
    case kSs3:
      start(State::Ss3);
      return;
    case kDcs:
    case kSos:
    case kOsc:
    case kPm:
    case kApc:
      start_string(code == kOsc);
      return;
    default:
      emit_other();  // another C1 control, or an ST that ends nothing
      return;
  }
}

void KeyDecoder::start_string(bool osc) {
  state_ = State::String;
  osc_ = osc;
  string_empty_ = true;
  after_c2_ = false;
}

// Nothing of a string is kept: the program asks the terminal nothing, so whatever a string
// says is no answer of ours, however long it runs.
void KeyDecoder::string_byte(unsigned char byte) {
  const bool after_c2 = after_c2_;
  after_c2_ = false;
  string_empty_ = false;
  if (byte == kEsc) {
    state_ = State::StringEscape;
  } else if ((byte == kBel && osc_) || byte == kCan || byte == kSub) {
    state_ = State::Ground;
  } else if (byte == kSt && (encoding_ == Encoding::EightBit || after_c2)) {
    state_ = State::Ground;
  } else {
    after_c2_ = encoding_ == Encoding::Utf8 && byte == kUtf8C1Lead;
  }
}

void KeyDecoder::sequence_byte(unsigned char byte) {
  // "[" is a final byte, but the Linux console's F1 to F5 send ESC [ [ and a letter, which
  // must not be typed.
  if (byte == '[' && state_ == State::Csi && sequence_.empty() && !overlong_) {
    state_ = State::ConsoleFunctionKey;
    return;
  }
  if (IsFinal(byte)) {
    const State state = state_;
    state_ = State::Ground;
    if (state == State::Csi) {
      finish_csi(byte);
    } else {
      finish_ss3(byte);
    }
    return;
  }
  if (IsParameter(byte) || IsIntermediate(byte)) {
    if (IsIntermediate(byte)) {
      intermediates_ = true;
    } else if (intermediates_) {
      malformed_ = true;  // a parameter after an intermediate
    }
    if (sequence_.size() < kLongestSequence) {
      sequence_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  // A control, DEL or a byte beyond ASCII breaks the sequence off; it counts by itself, as
  // an ESC that begins the next sequence does.
  state_ = State::Ground;
  emit_other();
  ground(byte);
}

void KeyDecoder::finish_csi(unsigned char final_byte) {
  const std::string_view parameters = sequence_;
  if (parameters.starts_with('<') && (final_byte == 'M' || final_byte == 'm')) {
    // A mouse report that cannot be read (a place far off the grid) is dropped whole.
    if (overlong_) return;
    std::string report(parameters.substr(1));
    report += static_cast<char>(final_byte);
    if (const auto mouse = ParseSgrMouse(report)) {
      decoded_.push_back(TerminalInput{TerminalInput::Kind::Mouse, {}, *mouse});
    }
    return;
  }
  if (overlong_ || malformed_ || intermediates_) {
    emit_other();
    return;
  }
  if (parameters.empty() && final_byte == 'M') {
    start(State::OldMouse);
    return;
  }
  // Bracketed paste: the text between the markers arrives as typed, the markers never do.
  if (final_byte == '~' && (parameters == "200" || parameters == "201")) {
    in_paste_ = parameters == "200";
    return;
  }
  std::optional<forms::Key> key;
  if (final_byte == '~') {
    key = TildeKey(parameters);
  } else if (parameters.empty() || parameters == "1") {
    key =
        final_byte == 'Z' ? std::optional<forms::Key>(forms::Key::BackTab) : CursorKey(final_byte);
  }
  if (key) {
    emit_key(forms::Press(*key));
  } else {
    emit_other();
  }
}

void KeyDecoder::finish_ss3(unsigned char final_byte) {
  if (!sequence_.empty() || overlong_) {
    emit_other();
    return;
  }
  // The keypad in application mode: Enter, and its characters from ESC O j ("*") to ESC O y
  // ("9") in the order of ASCII.
  if (final_byte == 'M') {
    emit_key(forms::Press(forms::Key::Enter));
  } else if (final_byte >= 'j' && final_byte <= 'y') {
    emit_key(forms::Type(static_cast<char32_t>('*' + (final_byte - 'j'))));
  } else if (final_byte == 'X') {
    emit_key(forms::Type(U'='));
  } else if (final_byte == 'I') {
    emit_key(forms::Press(forms::Key::Tab));
  } else if (final_byte == 'P') {
    emit_key(forms::Press(forms::Key::Help));  // F1, as xterm and tmux send it
  } else if (const auto key = CursorKey(final_byte)) {
    emit_key(forms::Press(*key));
  } else {
    emit_other();
  }
}

void KeyDecoder::finish_old_mouse() {
  state_ = State::Ground;
  const auto value = [this](std::size_t i) { return static_cast<unsigned char>(sequence_[i]); };
  const int button = value(0) - 32;
  const int col = value(1) - 33;
  const int row = value(2) - 33;
  // Places beyond what one byte can say come as bytes below the offset.
  if (button < 0 || col < 0 || row < 0) return;
  const bool release = (button & 3) == 3 && (button & 64) == 0;
  decoded_.push_back(TerminalInput{TerminalInput::Kind::Mouse, {}, {button, row, col, release}});
}

void KeyDecoder::emit_key(forms::KeyEvent key) {
  decoded_.push_back(TerminalInput{TerminalInput::Kind::Key, key, {}});
}

void KeyDecoder::emit_other() {
  decoded_.push_back(TerminalInput{TerminalInput::Kind::OtherKey, {}, {}});
}

void KeyDecoder::start(State state) {
  state_ = state;
  sequence_.clear();
  overlong_ = false;
  intermediates_ = false;
  malformed_ = false;
}

}  // namespace veldanor::terminal
