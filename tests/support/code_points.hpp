#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace veldanor {

// A code point as "U+XXXX", so that a failure shows what came out.
inline std::string Hex(char32_t cp) {
  char word[16];
  std::snprintf(word, sizeof word, "U+%04X", static_cast<unsigned>(cp));
  return word;
}

// Code points as "U+XXXX" words, one blank between them.
inline std::string Hex(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (!out.empty()) out += ' ';
    out += Hex(cp);
  }
  return out;
}

}  // namespace veldanor
