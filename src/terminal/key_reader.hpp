#pragma once

// Reads a terminal's raw bytes from its descriptor and decodes them into keys and mouse
// reports: the one key reader of the forms and of the prompts outside them.

#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "terminal/key_decoder.hpp"

namespace veldanor::terminal {

// How long a lone ESC waits for the rest of a sequence before it is the Escape key. A terminal
// sends a sequence in one write, but a slow link may deliver it in pieces; a user does not
// notice a tenth of a second.
inline constexpr std::chrono::milliseconds kDefaultEscapeDelay{100};

// The escape delay: ESCDELAY in milliseconds, as curses programs read it, where it holds a
// whole number from 0 to 10000; the default otherwise.
std::chrono::milliseconds EscapeDelay(const char* escdelay);
std::chrono::milliseconds EscapeDelayFromEnvironment();

// Whether the current locale's character set (LC_CTYPE) is UTF-8, and so the terminal's.
bool Utf8Locale();
// A decoder for a terminal in the character set of the current locale (LC_CTYPE).
KeyDecoder DecoderForLocale();

class KeyReader {
 public:
  // `fd` stays the caller's; it must be in a mode without canonical input.
  KeyReader(int fd, KeyDecoder decoder,
            std::chrono::milliseconds escape_delay = EscapeDelayFromEnvironment())
      : fd_(fd),
        decoder_(std::move(decoder)),
        escape_delay_(static_cast<int>(escape_delay.count())) {}

  // Blocks until the next input; nullopt when `wake` (a descriptor, -1 for none) becomes
  // readable first, when the terminal has gone (gone() then says so), or when no input began
  // within `timeout_ms` (-1: no limit). A sequence that has begun is always read whole.
  std::optional<TerminalInput> next(int wake = -1, int timeout_ms = -1);
  bool gone() const { return failures_ > kFailuresUntilGone; }

  // Drops what was typed until now, in the terminal's queue and decoded, except the part of
  // a sequence that has already arrived: its end is still read as part of it.
  void discard_typed();

  // For a "press any key" prompt: drops what was typed before, puts the prompt up with
  // `show_prompt` (if any), waits for a key press or a mouse press, and drops what came with
  // it. False when the terminal has gone.
  bool await_any_key(const std::function<void()>& show_prompt = {});

 private:
  static constexpr int kFailuresUntilGone = 100;

  // Whether the terminal has bytes, waiting at most `timeout_ms` for them.
  bool readable(int timeout_ms);
  // One read of what the terminal has, into the decoder.
  void read_available();

  int fd_;
  KeyDecoder decoder_;
  int escape_delay_;  // milliseconds
  int failures_ = 0;
};

// The "press any key" of a prompt outside the forms, on the terminal `fd` in whatever mode it
// is in: one key or mouse press in raw mode, so that Ctrl+C and Ctrl+Z are keys like any other
// rather than signals. Raw input begins before `show_prompt` puts the prompt up, so that no key
// pressed once it shows can act as a signal; keys typed before it and the rest of a key's
// sequence are thrown away so that they do not reach the shell.
void AwaitKeyPress(int fd, const std::function<void()>& show_prompt);

// Raw input on a terminal while the object lives: every byte can be read as it arrives,
// unechoed, and Ctrl+C, Ctrl+Z, Ctrl+S and the like arrive as keys rather than acting.
class RawInputMode {
 public:
  explicit RawInputMode(int fd);
  ~RawInputMode();
  RawInputMode(const RawInputMode&) = delete;
  RawInputMode& operator=(const RawInputMode&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool changed_ = false;
};

}  // namespace veldanor::terminal
