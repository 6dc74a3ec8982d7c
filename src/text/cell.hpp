#pragma once

#include <string>
#include <string_view>

namespace veldanor::text {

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

}  // namespace veldanor::text
