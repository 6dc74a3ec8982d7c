// The key decoder on whatever a terminal, a slow link or a hostile program may send, checked on
// every input:
//  - the same bytes split at any points decode to the same input, the escape delay passing at
//    the same places (the delay is the one thing that tells a terminal's burst from keys typed
//    one after another, and the target drives it);
//  - what it holds of a begun sequence stays bounded, however long the input;
//  - once the input has ended and the delay has passed, it waits for nothing more;
//  - built from known pieces (the first byte's low bit), no byte inside a control sequence, an
//    SS3 sequence, a mouse report or a terminal string is ever a typed character: exactly the
//    characters typed on their own, or pasted, come out as characters.
// The first byte also chooses UTF-8 or a character set of one byte each (bit 1); the second
// seeds the splits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "terminal/key_decoder.hpp"
#include "text/utf8.hpp"

using veldanor::forms::Key;
using veldanor::terminal::KeyDecoder;
using veldanor::terminal::TerminalInput;
using veldanor::text::AppendUtf8;

namespace {

// Longer than any sequence the decoder reads into and any character.
constexpr std::size_t kMostHeld = 40;

// Bytes, and whether the escape delay passes after them.
struct Piece {
  std::string bytes;
  bool pause = false;
};

std::uint64_t Mix(std::uint64_t x) {  // splitmix64
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// One decoded input as a comparable number: its kind, key and character, or the mouse report.
FUZZ_HARNESS std::uint64_t Code(const TerminalInput& input) {
  switch (input.kind) {
    case TerminalInput::Kind::Key:
      return (1ull << 60) | (static_cast<std::uint64_t>(input.key.key) << 32) | input.key.ch;
    case TerminalInput::Kind::Mouse:
      return (2ull << 60) | (static_cast<std::uint64_t>(input.mouse.button & 0xFFFF) << 40) |
             (static_cast<std::uint64_t>(input.mouse.row & 0xFFFFF) << 20) |
             static_cast<std::uint64_t>(input.mouse.col & 0xFFFFF) |
             (input.mouse.release ? 1ull << 58 : 0);
    case TerminalInput::Kind::OtherKey:
      return 3ull << 60;
  }
  return 0;
}

struct Outcome {
  std::vector<std::uint64_t> inputs;
  std::u32string typed;  // the characters among them
};

FUZZ_HARNESS void Drain(KeyDecoder& decoder, Outcome& out) {
  FUZZ_CHECK(decoder.held_bytes() <= kMostHeld, "holds %zu bytes", decoder.held_bytes());
  while (const auto input = decoder.next()) {
    out.inputs.push_back(Code(*input));
    if (input->kind == TerminalInput::Kind::Key && input->key.key == Key::Character)
      out.typed += input->key.ch;
  }
}

// Feeds each piece in reads of `read_size(i)` bytes (0: the whole piece), the delay passing
// after the pieces that say so and once more at the end.
template <typename ReadSize>
FUZZ_HARNESS Outcome Decode(KeyDecoder::Encoding encoding, const std::vector<Piece>& pieces,
                            ReadSize read_size) {
  KeyDecoder decoder(encoding);
  Outcome out;
  std::size_t reads = 0;
  for (const Piece& piece : pieces) {
    std::string_view rest = piece.bytes;
    while (!rest.empty()) {
      std::size_t size = read_size(reads++);
      if (size == 0 || size > rest.size()) size = rest.size();
      decoder.feed(rest.substr(0, size));
      rest.remove_prefix(size);
      Drain(decoder, out);
    }
    if (piece.pause) {
      decoder.escape_delay_passed();
      Drain(decoder, out);
    }
  }
  decoder.escape_delay_passed();
  Drain(decoder, out);
  FUZZ_CHECK(!decoder.awaiting_escape(), "still waits once the input ended and the delay passed");
  return out;
}

// Reads the fuzzer's bytes as choices; past the end every choice is 0.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }
  unsigned below(unsigned n) { return byte() % n; }
  unsigned in(unsigned low, unsigned high) { return low + below(high - low + 1); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The keys that terminals send as sequences, in several terminals' forms; none types a
// character.
constexpr std::string_view kKeySequences[] = {
    "\033[A",       "\033OB",          "\033[C",         "\033OD",    "\033[H",   "\033OF",
    "\033[1~",      "\033[4~",         "\033[7~",        "\033[8~",   "\033[2~",  "\033[3~",
    "\033[5~",      "\033[6~",         "\033[Z",         "\033OM",    "\033OI",   "\033OP",
    "\033[15~",     "\033[1;5C",       "\033[3;2~",      "\033[I",    "\033[O",   "\033[12;40R",
    "\033[?62;22c", "\033[>41;354;0c", "\033[?1036;1$y", "\033[200~", "\033[201~"};

class Builder {
 public:
  Builder(Choices& choices, bool utf8) : c_(choices), utf8_(utf8) {}

  std::vector<Piece> pieces;
  std::u32string typed;

  FUZZ_HARNESS void add_one() {
    switch (c_.below(17)) {
      case 0:
        type(c_.in(0x20, 0x7E));
        break;
      case 1:
        type_beyond_ascii();
        break;
      case 2: {
        static constexpr char kControls[] = "\r\n\t\x7F\x08\x19\x1A\x1F\x01\x03";
        put(std::string(1, kControls[c_.below(sizeof kControls - 1)]));
        break;
      }
      case 3:
        put(std::string(kKeySequences[c_.below(std::size(kKeySequences))]));
        break;
      case 4:
        control_sequence();
        break;
      case 5:
        ss3();
        break;
      case 6:
        terminal_string();
        break;
      case 7:
        put("\033[<" + std::to_string(c_.byte()) + ";" + std::to_string(c_.byte() + 1) + ";" +
            std::to_string(c_.byte() + 1) + (c_.below(2) ? "M" : "m"));
        break;
      case 8: {
        std::string report = "\033[M";
        for (int i = 0; i < 3; ++i) report += static_cast<char>(c_.byte());
        put(report);
        break;
      }
      case 9:
        put("\033", true);  // the Escape key
        break;
      case 10: {
        // Alt with a key that begins no sequence or string.
        static constexpr std::string_view kOpenings = "[O]PX^_";
        char key = static_cast<char>(c_.in(0x30, 0x7E));
        if (kOpenings.find(key) != std::string_view::npos) key = 'a';
        put(std::string("\033") + key);
        break;
      }
      case 11:
        put("\033" + character_beyond_ascii());
        break;
      case 12: {
        // Alt with Space or a sign, or an nF sequence sent at once.
        std::string bytes = "\033";
        for (unsigned i = c_.in(1, 2); i > 0; --i) bytes += static_cast<char>(c_.in(0x20, 0x2F));
        if (c_.below(2)) {
          put(bytes, true);
        } else {
          put(bytes + static_cast<char>(c_.in(0x30, 0x7E)));
        }
        break;
      }
      case 13:
        put("\033\x7F");  // Alt+Backspace
        break;
      case 14:
        if (!pieces.empty()) pieces.back().pause = true;
        break;
      case 15:
        paste();
        break;
      case 16:
        put(opening(), true);  // Alt with ] P X ^ _ alone
        break;
    }
  }

 private:
  FUZZ_HARNESS void put(std::string bytes, bool pause = false) {
    pieces.push_back(Piece{std::move(bytes), pause});
  }

  FUZZ_HARNESS void type(char32_t ch) {
    std::string bytes;
    if (utf8_) {
      AppendUtf8(bytes, ch);
    } else {
      bytes += static_cast<char>(ch);
    }
    put(bytes);
    typed += ch;
  }

  FUZZ_HARNESS char32_t beyond_ascii() {
    if (!utf8_) return c_.in(0xA0, 0xFF);
    char32_t ch = (c_.byte() << 16 | c_.byte() << 8 | c_.byte()) % 0x110000;
    if (ch < 0xA0 || (ch >= 0xD800 && ch < 0xE000)) ch = 0xE9;
    return ch;
  }

  FUZZ_HARNESS void type_beyond_ascii() { type(beyond_ascii()); }

  FUZZ_HARNESS std::string character_beyond_ascii() {
    const char32_t ch = beyond_ascii();
    std::string bytes;
    if (utf8_) {
      AppendUtf8(bytes, ch);
    } else {
      bytes += static_cast<char>(ch);
    }
    return bytes;
  }

  // A C1 control as the terminal sends it: one byte, or U+0080 to U+009F in UTF-8.
  FUZZ_HARNESS std::string c1(unsigned char code) {
    if (!utf8_) return std::string(1, static_cast<char>(code));
    return std::string("\xC2") + static_cast<char>(code);
  }

  FUZZ_HARNESS void control_sequence() {
    std::string bytes = c_.below(4) == 0 ? c1(0x9B) : "\033[";
    const unsigned parameters = c_.below(48);
    for (unsigned i = 0; i < parameters; ++i) bytes += static_cast<char>(c_.in(0x30, 0x3F));
    const unsigned intermediates = c_.below(3);
    for (unsigned i = 0; i < intermediates; ++i) bytes += static_cast<char>(c_.in(0x20, 0x2F));
    char final_byte = static_cast<char>(c_.in(0x40, 0x7E));
    // With nothing before it, M begins a mouse report of the old kind and [ a function key
    // of the Linux console, which takes one letter more.
    if (parameters == 0 && intermediates == 0 && final_byte == 'M') final_byte = 'm';
    if (parameters == 0 && intermediates == 0 && final_byte == '[') bytes += '[';
    put(bytes + final_byte);
  }

  FUZZ_HARNESS void ss3() {
    std::string bytes = c_.below(4) == 0 ? c1(0x8F) : "\033O";
    for (unsigned i = c_.below(3); i > 0; --i) bytes += static_cast<char>(c_.in(0x30, 0x3F));
    char final_byte = static_cast<char>(c_.in(0x40, 0x7E));
    // The keypad's characters are keys that type.
    if ((final_byte >= 'j' && final_byte <= 'y') || final_byte == 'X') final_byte = 'P';
    put(bytes + final_byte);
  }

  FUZZ_HARNESS std::string opening() {
    static constexpr char kSevenBit[] = "]PX^_";
    static constexpr unsigned char kC1[] = {0x9D, 0x90, 0x98, 0x9E, 0x9F};
    const unsigned kind = c_.below(5);
    osc_ = kind == 0;
    if (c_.below(3) == 0) return c1(kC1[kind]);
    return std::string("\033") + kSevenBit[kind];
  }

  FUZZ_HARNESS void terminal_string() {
    std::string bytes = opening();
    const unsigned length = c_.below(80);
    for (unsigned i = 0; i < length; ++i) {
      unsigned char byte = static_cast<unsigned char>(c_.byte());
      // Whatever would end the string early.
      const bool ends = byte == 0x1B || byte == 0x18 || byte == 0x1A || (byte == 0x07 && osc_) ||
                        (byte == 0x9C && (!utf8_ || (!bytes.empty() && bytes.back() == '\xC2')));
      if (ends) byte = 'x';
      bytes += static_cast<char>(byte);
    }
    switch (c_.below(4)) {
      case 0:
        bytes += osc_ ? "\a" : "\033\\";
        break;
      case 1:
        bytes += c1(0x9C);
        break;
      case 2:
        bytes += c_.below(2) ? "\x18" : "\x1A";  // cut short
        break;
      default:
        bytes += "\033\\";
        break;
    }
    put(bytes);
  }

  FUZZ_HARNESS void paste() {
    std::string bytes = "\033[200~";
    for (unsigned i = c_.below(12); i > 0; --i) {
      const unsigned pick = c_.below(8);
      if (pick == 0) {
        bytes += "\r\n";
      } else {
        const char32_t ch = pick == 1 ? beyond_ascii() : c_.in(0x20, 0x7E);
        if (utf8_) {
          AppendUtf8(bytes, ch);
        } else {
          bytes += static_cast<char>(ch);
        }
        typed += ch;
      }
    }
    put(bytes + "\033[201~");
  }

  Choices& c_;
  bool utf8_;
  bool osc_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool built = (data[0] & 1) != 0;
  const bool utf8 = (data[0] & 2) == 0;
  const KeyDecoder::Encoding encoding =
      utf8 ? KeyDecoder::Encoding::Utf8 : KeyDecoder::Encoding::EightBit;
  const std::uint64_t seed = data[1];

  std::vector<Piece> pieces;
  std::u32string typed;
  if (built) {
    Choices choices(data + 2, size - 2);
    Builder builder(choices, utf8);
    while (!choices.empty()) builder.add_one();
    pieces = std::move(builder.pieces);
    typed = std::move(builder.typed);
  } else {
    // The bytes as they come, the delay passing here and there.
    Piece piece;
    for (std::size_t i = 2; i < size; ++i) {
      piece.bytes += static_cast<char>(data[i]);
      if (Mix(seed * 1000003 + i) % 23 == 0) {
        piece.pause = true;
        pieces.push_back(std::move(piece));
        piece = Piece{};
      }
    }
    pieces.push_back(std::move(piece));
  }

  const Outcome whole = Decode(encoding, pieces, [](std::size_t) { return std::size_t{0}; });
  const Outcome bytewise = Decode(encoding, pieces, [](std::size_t) { return std::size_t{1}; });
  const Outcome split = Decode(encoding, pieces, [seed](std::size_t read) {
    return static_cast<std::size_t>(Mix(seed ^ (read * 0x9E3779B9ull)) % 7);
  });
  FUZZ_CHECK(whole.inputs == bytewise.inputs, "%zu inputs at once, %zu byte by byte",
             whole.inputs.size(), bytewise.inputs.size());
  FUZZ_CHECK(whole.inputs == split.inputs, "%zu inputs at once, %zu split", whole.inputs.size(),
             split.inputs.size());
  if (built) {
    FUZZ_CHECK(whole.typed == typed, "%zu characters typed, %zu decoded", typed.size(),
               whole.typed.size());
  }
  return 0;
}
