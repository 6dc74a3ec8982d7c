#include "terminal/key_reader.hpp"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

namespace veldanor::terminal {

namespace {

std::optional<char32_t> LocaleCharacter(unsigned char byte) {
  const std::wint_t wide = std::btowc(byte);
  if (wide == WEOF) return std::nullopt;
  return static_cast<char32_t>(wide);
}

enum class Wait { Read, TimedOut, Woken };

void Pause() {
  timespec rest{0, 200'000'000};
  while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::chrono::milliseconds EscapeDelay(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kDefaultEscapeDelay;
  long value = 0;
  for (const char* p = escdelay; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kDefaultEscapeDelay;
    value = value * 10 + (*p - '0');
    if (value > 10000) return kDefaultEscapeDelay;
  }
  return std::chrono::milliseconds(value);
}

std::chrono::milliseconds EscapeDelayFromEnvironment() {
  return EscapeDelay(std::getenv("ESCDELAY"));
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

KeyDecoder DecoderForLocale() {
  return KeyDecoder(Utf8Locale() ? KeyDecoder::Encoding::Utf8 : KeyDecoder::Encoding::EightBit,
                    LocaleCharacter);
}

std::optional<TerminalInput> KeyReader::next(int wake, int timeout_ms) {
  for (;;) {
    if (auto input = decoder_.next()) return input;
    if (gone()) return std::nullopt;
    // The rest of an escape sequence is waited for in any case: cut short, its bytes would
    // arrive as typed characters. A sequence further on than its ESC is never cut by time.
    const bool escape = decoder_.awaiting_escape();
    const int timeout = escape ? escape_delay_ : timeout_ms;
    pollfd ready[2] = {{fd_, POLLIN, 0}, {wake, POLLIN, 0}};
    const int count = ::poll(ready, wake >= 0 ? 2 : 1, timeout);
    if (count < 0) {
      // A signal, whose handler wakes us if it matters; anything else is a lost terminal.
      if (errno != EINTR) ++failures_;
      continue;
    }
    if (count == 0) {
      if (!escape) return std::nullopt;
      decoder_.escape_delay_passed();
      continue;
    }
    if (wake >= 0 && (ready[1].revents & POLLIN) != 0) return std::nullopt;
    read_available();
  }
}

void KeyReader::discard_typed() {
  for (;;) {
    while (!gone() && readable(0)) read_available();
    if (gone() || !decoder_.awaiting_escape()) break;
    // An ESC came last: the rest of its sequence may still be on its way.
    if (!readable(escape_delay_)) decoder_.escape_delay_passed();
  }
  decoder_.drop_decoded();
}

bool KeyReader::await_any_key(const std::function<void()>& show_prompt) {
  discard_typed();
  if (show_prompt) show_prompt();
  for (;;) {
    const auto input = next();
    if (!input) return false;
    if (ContinuesPrompt(*input)) break;
  }
  discard_typed();
  return true;
}

bool KeyReader::readable(int timeout_ms) {
  pollfd ready{fd_, POLLIN, 0};
  int count;
  while ((count = ::poll(&ready, 1, timeout_ms)) < 0 && errno == EINTR) {
  }
  return count > 0;
}

void KeyReader::read_available() {
  char bytes[256];
  const ssize_t got = ::read(fd_, bytes, sizeof bytes);
  if (got > 0) {
    failures_ = 0;
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    // End of input or an error: a terminal that has hung up says so at every read.
    ++failures_;
  }
}

void AwaitKeyPress(int fd, const std::function<void()>& show_prompt) {
  {
    const RawInputMode raw(fd);
    // A moment for the keys of the last action to arrive, to be thrown away with the rest
    // that came before the prompt.
    Pause();
    KeyReader reader(fd, DecoderForLocale());
    reader.await_any_key(show_prompt);
  }
  ::tcflush(fd, TCIFLUSH);
}

RawInputMode::RawInputMode(int fd) : fd_(fd) {
  if (::tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  changed_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
}

RawInputMode::~RawInputMode() {
  if (changed_) ::tcsetattr(fd_, TCSANOW, &saved_);
}

}  // namespace veldanor::terminal
