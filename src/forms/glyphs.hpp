#pragma once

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

// C0, DEL and C1: what a terminal acts on rather than draws.
constexpr bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Whether a code point may stand in a cell of the grid: a printable character that every
// terminal draws one column wide and none acts on. The one rule for the grid, the terminal and
// the names shown.
bool DrawableInCell(char32_t cp);

// A name from the file system, as raw bytes, made safe to draw: what DrawableInCell accepts
// stays; controls (C0, DEL, C1), format and bidirectional characters, invalid UTF-8, wide,
// combining and unassigned characters become U+FFFD. One code point per cell.
std::u32string SanitizedName(std::string_view raw);

}  // namespace veldanor::forms
