#include "text/cell.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "text/utf8.hpp"

namespace veldanor::text {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

#include "text/cell_tables.inc"

template <std::size_t N>
constexpr bool SortedAndDisjoint(const CodeRange (&ranges)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ranges[i].first > ranges[i].last) return false;
    if (i > 0 && ranges[i - 1].last >= ranges[i].first) return false;
  }
  return true;
}
static_assert(SortedAndDisjoint(kUnsafe) && SortedAndDisjoint(kUnassigned),
              "the binary search needs sorted, disjoint ranges");

template <std::size_t N>
bool InRanges(const CodeRange (&ranges)[N], char32_t cp) {
  const auto* after = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                       [](char32_t c, const CodeRange& r) { return c < r.first; });
  return after != std::begin(ranges) && cp <= std::prev(after)->last;
}

// Planes 2 and 3 are wide ideographs, 4 to 13 unassigned, 14 tags and variation selectors, 15 and
// 16 private use: nothing there is safe to draw in one cell.
constexpr char32_t kFirstUnsafePlane = 0x20000;

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

bool DrawableInCell(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return true;  // most of what is drawn
  if (cp >= kFirstUnsafePlane) return false;
  return !InRanges(kUnsafe, cp) && !InRanges(kUnassigned, cp);
}

std::u32string SanitizedName(std::string_view raw) {
  // Each stray byte is already one replacement, which keeps a broken name as long as its bytes.
  std::u32string out = DecodeUtf8Text(raw);
  for (char32_t& cp : out)
    if (!DrawableInCell(cp)) cp = kReplacement;
  return out;
}

}  // namespace veldanor::text
