#pragma once

// What the terminal sends as the user types and clicks, read from its raw bytes: characters,
// the escape sequences of the editing keys, and mouse reports. Free of curses and of any
// descriptor, so that the tests feed it bytes.
//
// Whatever a terminal sends in an escape sequence, none of its bytes is ever taken for a typed
// character: a control sequence (ESC [ or CSI, parameter bytes 0x30-0x3F, intermediates
// 0x20-0x2F, a final byte 0x40-0x7E) and an SS3 sequence (ESC O ...) are read whole, whatever
// their length, and one that names no key of ours is a key no control uses. The terminal's
// strings (OSC, DCS, SOS, PM and APC: ESC ] P X ^ _ or their C1 bytes) are read to their end,
// ST, ESC \ or, for OSC, BEL, and are nothing at all. The C1 controls count as such in one
// byte where the terminal has no UTF-8, and as U+0080 to U+009F where it has.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "forms/events.hpp"
#include "text/cell.hpp"

namespace veldanor::terminal {

// A character that arrived as text: the keys that come as control characters, or a printable
// character; other controls are no key of the forms.
inline std::optional<forms::KeyEvent> CharacterKey(char32_t ch) {
  switch (ch) {
    case U'\r':
    case U'\n':
      return forms::Press(forms::Key::Enter);
    case U'\t':
      return forms::Press(forms::Key::Tab);
    case 0x1B:
      return forms::Press(forms::Key::Escape);
    case 0x08:
    case 0x7F:
      return forms::Press(forms::Key::Backspace);
    case 0x15:  // Ctrl+U
      return forms::Press(forms::Key::ClearBox);
    case 0x19:  // Ctrl+Y
      return forms::Press(forms::Key::Redo);
    case 0x1A:  // Ctrl+Z, where the terminal's ISIG does not make it SIGTSTP
    case 0x1F:  // Ctrl+_, which terminals also send for Ctrl+/
      return forms::Press(forms::Key::Undo);
    default:
      break;
  }
  if (text::IsControl(ch) || ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) return std::nullopt;
  return forms::Type(ch);
}

// A mouse report, in the SGR (1006) encoding or the old one of three bytes. Rows and columns
// count from 0.
struct MouseReport {
  int button = 0;  // low two bits: 0 left, 1 middle, 2 right (3: a release in the old
                   // encoding); +4 shift, +8 meta, +16 control, +32 motion, +64 wheel,
                   // +128 the buttons beyond the fifth
  int row = 0;
  int col = 0;
  bool release = false;
  // A button went down: no release, no motion, no turn of the wheel.
  bool press() const { return !release && (button & (32 | 64)) == 0; }
  bool left_press() const { return press() && (button & (3 | 128)) == 0; }
  // A turn of the wheel by one notch: -1 up (button 64), +1 down (65); 0 for anything else.
  int wheel_notches() const {
    if (release || (button & (32 | 64 | 128)) != 64 || (button & 3) > 1) return 0;
    return (button & 3) == 0 ? -1 : 1;
  }
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// An SGR report after its "\033[<": "button;column;row" and 'M' for a press or motion, 'm'
// for a release. Columns and rows count from 1 there.
std::optional<MouseReport> ParseSgrMouse(std::string_view report);

struct TerminalInput {
  enum class Kind {
    Key,       // a key of the forms, in `key`
    Mouse,     // in `mouse`
    OtherKey,  // a key that no control uses: a function key, a control character, Alt with a
               // key, an escape sequence of no key we know, a byte that is no character
  } kind = Kind::Key;
  forms::KeyEvent key{};
  MouseReport mouse{};
};

// What continues a "press any key" prompt: a key, or a mouse button going down. The release
// of the click that led to the prompt, motion and the wheel do not.
inline bool ContinuesPrompt(const TerminalInput& input) {
  return input.kind != TerminalInput::Kind::Mouse || input.mouse.press();
}

// Turns the terminal's bytes into input, in order, across reads that split a sequence or a
// character anywhere. Only the escape delay, which the reader reports, tells apart what a
// terminal sends at once from what a user typed one key after another.
class KeyDecoder {
 public:
  // How the terminal sends characters beyond ASCII: UTF-8, or one byte each (an ISO 8859 set
  // and the like), where 0x80 to 0x9F are the C1 controls and each byte from 0xA0 on is the
  // character that `character_of_byte` gives (nullopt: none).
  enum class Encoding { Utf8, EightBit };
  using CharacterOfByte = std::optional<char32_t> (*)(unsigned char byte);
  static std::optional<char32_t> Latin1(unsigned char byte) { return byte; }

  explicit KeyDecoder(Encoding encoding, CharacterOfByte character_of_byte = Latin1)
      : encoding_(encoding), character_of_byte_(character_of_byte) {}

  void feed(std::string_view bytes);
  // The oldest input decoded and not yet taken.
  std::optional<TerminalInput> next();
  // Everything decoded and not yet taken is dropped; a sequence or character that has begun
  // stays begun, so that its end is still read as part of it.
  void drop_decoded() { decoded_.clear(); }

  // What came last may still be continued at once: an ESC (the Escape key, or a sequence
  // begins), an ESC with intermediate bytes (Alt with Space or a sign, or a sequence of
  // ECMA-48's nF kind), the opening of a string and nothing of it yet (Alt with ] P X ^ _),
  // an ESC inside a string (its end, or the Escape key), or a CR that an LF of the same line
  // break may follow.
  bool awaiting_escape() const {
    return state_ == State::Escape || state_ == State::EscapeIntermediate ||
           (state_ == State::String && string_empty_) || state_ == State::StringEscape ||
           (state_ == State::Ground && after_cr_ && !in_paste_);
  }
  // Nothing followed within the escape delay: a lone ESC was the Escape key, an ESC with
  // intermediates or an empty string's opening Alt with a key, an ESC in a string ends it, and
  // an LF is a key of its own.
  void escape_delay_passed();

  // The bytes held of a sequence or character begun; bounded whatever the input.
  std::size_t held_bytes() const { return sequence_.size() + utf8_.size(); }

 private:
  enum class State {
    Ground,
    Escape,
    EscapeIntermediate,
    Csi,
    Ss3,
    OldMouse,
    Utf8,
    String,              // inside OSC, DCS, SOS, PM or APC, up to its terminator
    StringEscape,        // an ESC inside a string: ESC \ ends it, anything else cuts it short
    ConsoleFunctionKey,  // after ESC [ [: the Linux console's F1 to F5 end with one letter
  };

  void take(unsigned char byte);
  void escape_byte(unsigned char byte);
  void ground(unsigned char byte);
  void character(char32_t ch);
  void c1_control(char32_t code);
  void string_byte(unsigned char byte);
  void start_string(bool osc);
  void sequence_byte(unsigned char byte);
  void finish_csi(unsigned char final_byte);
  void finish_ss3(unsigned char final_byte);
  void finish_old_mouse();
  void emit_key(forms::KeyEvent key);
  void emit_other();
  void start(State state);

  Encoding encoding_;
  CharacterOfByte character_of_byte_;
  State state_ = State::Ground;
  // Parameter and intermediate bytes of the sequence being read; past the limit only
  // `overlong_` remembers that there were more, since no sequence we know is that long.
  std::string sequence_;
  bool overlong_ = false;
  bool intermediates_ = false;
  bool malformed_ = false;
  // The bytes of the character being read, and how many it has.
  std::string utf8_;
  std::size_t utf8_length_ = 0;
  bool alt_ = false;  // the character being read came after an ESC: Alt with it
  // The string being read is an OSC, which BEL ends too; the byte before was 0xC2, the first
  // of U+009C (ST) in UTF-8.
  bool osc_ = false;
  bool string_empty_ = false;
  bool after_c2_ = false;
  // A CR came last: an LF straight after it is the same line break. Inside a bracketed paste
  // the text's own CR LF is one whatever the pace.
  bool after_cr_ = false;
  bool in_paste_ = false;
  std::deque<TerminalInput> decoded_;
};

}  // namespace veldanor::terminal
