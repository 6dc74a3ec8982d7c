#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldanor::forms {

// Code page 437 as drawn: 0x01-0x1F and 0x7F are the classic graphic glyphs (smileys, arrows,
// musical notes...), 0x00 is a blank.
char32_t Cp437Glyph(std::uint8_t byte);
// The byte that a typed character stands for in code page 437, if any. Control characters
// and characters outside the code page have none.
std::optional<std::uint8_t> Cp437Byte(char32_t ch);
std::string Cp437ToUtf8(std::string_view bytes);

// One character of strict UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
struct Decoded {
  char32_t cp;
  std::size_t length;  // 0 when the byte at the position starts no well-formed sequence
};
Decoded DecodeUtf8(std::string_view s, std::size_t pos);

// A name from the file system, as raw bytes, made safe to draw: printable characters of
// width 1 stay; controls (C0, DEL, C1), format and bidirectional characters, invalid UTF-8 and
// wide or combining characters become U+FFFD. One code point per cell.
std::u32string SanitizedName(std::string_view raw);

}  // namespace veldanor::forms
