/*
 * Compares, matches and classifies file names byte by byte, without allocating or keeping state.
 * The comparisons and the wildcard matcher fold bytes through FoldByte, and the two aircraft name
 * tests are built on them.
 */
#include "files/names.hpp"

#include <algorithm>

namespace veldanor::files {

namespace {

// The cast comes first because a signed char above 0x7F would otherwise widen to a huge char32_t;
// byte 0xC4 stays 0xC4.
char32_t FoldByte(char c) { return FoldAscii(static_cast<unsigned char>(c)); }

}  // namespace

// Not std::tolower, which follows the locale and folds bytes above 0x7F in some of them.
char32_t FoldAscii(char32_t ch) { return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch; }

bool IsHidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const auto folded_less = [](char x, char y) { return FoldByte(x) < FoldByte(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less))
    return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less))
    return false;
  // Here the names are equal once folded, so "A.AIR" sorts before "a.air" by raw bytes.
  return a < b;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldByte(x) == FoldByte(y); });
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || FoldByte(pattern[p]) == FoldByte(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Lets the latest star take one byte more and retries what follows it. With "a.b.air" and
      // "*.AIR", the match begun at the first dot fails at 'b', and the star grows until it covers
      // "a.b".
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsAircraftFileName(std::string_view name) {
  return !IsHidden(name) && MatchesPattern(name, kAircraftFilePattern);
}

bool IsDosAircraftName(std::string_view name) {
  constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
  const std::size_t dot = name.find('.');
  // Searching for the first dot also rules out a second one: "A.B.AIR" leaves ".B.AIR", which
  // isn't the extension.
  if (dot == std::string_view::npos || dot == 0 || dot > 8 ||
      !SameIgnoringCase(name.substr(dot), ".AIR")) {
    return false;
  }
  return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot), [&](char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           kPunctuation.find(ch) != std::string_view::npos;
  });
}

}  // namespace veldanor::files
