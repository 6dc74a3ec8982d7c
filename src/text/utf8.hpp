#pragma once

// UTF-8 as the program reads and writes it: strict decoding, the well-formed sequences of the
// Unicode standard only (no overlong forms, surrogates or values above U+10FFFF), and encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace veldanor::text {

// How many bytes the sequence that `lead` begins has: 1 for ASCII, 2 to 4, or 0 for a byte
// that begins none (a continuation byte, C0, C1, F5 and above).
std::size_t Utf8SequenceLength(unsigned char lead);
constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct Decoded {
  char32_t cp;
  std::size_t length;  // 0 when the byte at the position starts no well-formed sequence
};
Decoded DecodeUtf8(std::string_view s, std::size_t pos);

// The character at the position: its sequence's code point and length, or U+FFFD and 1 for a
// byte that starts no well-formed sequence.
Decoded Utf8CharacterAt(std::string_view s, std::size_t pos);
// How many bytes the character at the position takes (Utf8CharacterAt's length).
std::size_t Utf8CharacterLength(std::string_view s, std::size_t pos);

// Every code point of the text; each byte that starts no well-formed sequence stands as U+FFFD.
std::u32string DecodeUtf8Text(std::string_view s);

void AppendUtf8(std::string& out, char32_t code_point);
std::string Utf8(char32_t code_point);
std::string Utf8(std::u32string_view text);

}  // namespace veldanor::text
