#pragma once

#include <cstdio>
#include <string>

namespace veldanor::forms {

// A code point as "U+XXXX", so that a failure shows what came out.
inline std::string Hex(char32_t cp) {
  char word[16];
  std::snprintf(word, sizeof word, "U+%04X", static_cast<unsigned>(cp));
  return word;
}

}  // namespace veldanor::forms
