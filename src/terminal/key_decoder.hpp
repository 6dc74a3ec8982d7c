#pragma once

// What the terminal sends as the user types and clicks, read from its raw bytes: characters,
// the escape sequences of the editing keys, and mouse reports. Free of curses and of any
// descriptor, so that the tests feed it bytes.
//
// Whatever a terminal sends in an escape sequence, none of its bytes is ever taken for a typed
// character: a control sequence (ESC [ or CSI, parameter bytes 0x30-0x3F, intermediates
// 0x20-0x2F, a final byte 0x40-0x7E) and an SS3 sequence (ESC O ...) are read whole, whatever
// their length, and one that names no key of ours is a key no control uses.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "forms/events.hpp"
#include "forms/glyphs.hpp"

namespace veldanor::forms {

// A character that arrived as text: the keys that come as control characters, or a printable
// character; other controls are no key of the forms.
inline std::optional<KeyEvent> CharacterKey(char32_t ch) {
  switch (ch) {
    case U'\r':
    case U'\n':
      return Press(Key::Enter);
    case U'\t':
      return Press(Key::Tab);
    case 0x1B:
      return Press(Key::Escape);
    case 0x08:
    case 0x7F:
      return Press(Key::Backspace);
    case 0x15:  // Ctrl+U
      return Press(Key::ClearBox);
    case 0x19:  // Ctrl+Y
      return Press(Key::Redo);
    case 0x1A:  // Ctrl+Z, where the terminal's ISIG does not make it SIGTSTP
      return Press(Key::Undo);
    default:
      break;
  }
  if (IsControl(ch) || ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) return std::nullopt;
  return Type(ch);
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
  KeyEvent key{};
  MouseReport mouse{};
};

// What continues a "press any key" prompt: a key, or a mouse button going down. The release
// of the click that led to the prompt, motion and the wheel do not.
inline bool ContinuesPrompt(const TerminalInput& input) {
  return input.kind != TerminalInput::Kind::Mouse || input.mouse.press();
}

// Turns the terminal's bytes into input, in order, across reads that split a sequence or a
// character anywhere.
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

  // An ESC came last: more of a sequence may follow at once, or it was the Escape key.
  bool awaiting_escape() const { return state_ == State::Escape; }
  // Nothing followed the ESC within the escape delay: it was the Escape key.
  void escape_delay_passed();

 private:
  enum class State { Ground, Escape, EscapeIntermediate, Csi, Ss3, OldMouse, Utf8 };

  void take(unsigned char byte);
  void ground(unsigned char byte);
  void character(char32_t ch);
  void sequence_byte(unsigned char byte);
  void finish_csi(unsigned char final_byte);
  void finish_ss3(unsigned char final_byte);
  void finish_old_mouse();
  void emit_key(KeyEvent key);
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
  std::deque<TerminalInput> decoded_;
};

}  // namespace veldanor::forms
