#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldanor::text {

// Code page 437 as drawn: 0x01-0x1F and 0x7F are the classic graphic glyphs (smileys, arrows,
// musical notes...), 0x00 is a blank.
char32_t Cp437Glyph(std::uint8_t byte);
// The byte that a typed character stands for in code page 437, if any. Control characters
// and characters outside the code page have none.
std::optional<std::uint8_t> Cp437Byte(char32_t ch);
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace veldanor::text
