#pragma once

#include <chrono>
#include <functional>

namespace veldanor::forms {

enum class Key {
  Character,  // a printable character, in KeyEvent::ch
  Enter,
  Tab,
  BackTab,
  Escape,
  Backspace,
  Delete,
  Insert,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Undo,      // Alt+Backspace, or Ctrl+Z where the terminal sends it as a key
  Redo,      // Ctrl+Y
  ClearBox,  // Ctrl+U: empties the focused box
  Help,      // F1: the key summary
};

struct KeyEvent {
  Key key = Key::Character;
  char32_t ch = 0;  // the typed character for Key::Character (Unicode)
};

inline KeyEvent Press(Key key) { return KeyEvent{key, 0}; }
inline KeyEvent Type(char32_t ch) { return KeyEvent{Key::Character, ch}; }

// The input layer's clock, so that double-clicks can be tested without sleeping.
using Clock = std::function<std::chrono::milliseconds()>;
Clock SteadyClock();

inline constexpr std::chrono::milliseconds kDoubleClickInterval{500};
// How long a refusal or a message stays on the status line: long enough to read a sentence.
inline constexpr std::chrono::milliseconds kMessageTime{4000};

}  // namespace veldanor::forms
