/*
 * Splits text into rows of byte offsets and steps over it by characters, without copying or
 * changing it. LayoutLines takes one paragraph at a time, wraps it to the width, then passes over
 * its line break. The position helpers treat CR LF as one character.
 */
#include "forms/text_layout.hpp"

#include <algorithm>

namespace veldanor::forms {

std::vector<LineSpan> LayoutLines(std::string_view text, int width, bool hard_breaks,
                                  bool fill_before_blank) {
  // At least one cell, so that each cut moves pos forward and the loop ends.
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  // The NUL bytes that pad a field are room, not a word: they never push one to the next row.
  const std::size_t text_end = PaddedEnd(text);
  std::vector<LineSpan> rows;
  std::size_t pos = 0;
  for (;;) {
    std::size_t paragraph_end = text.size();
    if (hard_breaks) {
      std::size_t cr = text.find('\r', pos);
      if (cr != std::string_view::npos) paragraph_end = cr;
    }
    // Wrap the paragraph [pos, paragraph_end).
    while (paragraph_end - pos > w) {
      std::size_t cut = pos + w;  // a hard cut when no blank fits
      bool blank_follows = fill_before_blank && text[pos + w] == ' ';
      const bool text_fits = text_end <= pos + w;
      // Looks back from the last byte that fits: "hello world" at width 8 finds the blank at 5 and
      // cuts at 6, leaving the blank on the first row.
      for (std::size_t i = pos + w; !blank_follows && !text_fits && i-- > pos;) {
        if (text[i] == ' ') {
          cut = i + 1;
          break;
        }
      }
      rows.push_back({pos, cut, cut, false});
      pos = cut;
    }
    // A text ending in a line break comes here with pos at its end, which gives the empty last
    // row.
    if (paragraph_end == text.size()) {
      rows.push_back({pos, paragraph_end, paragraph_end, false});
      return rows;
    }
    std::size_t next = paragraph_end + 1;
    if (next < text.size() && text[next] == '\n') ++next;
    rows.push_back({pos, paragraph_end, next, true});
    pos = next;
  }
}

std::size_t CharLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return 2;
  return 1;
}

std::size_t PreviousChar(std::string_view text, std::size_t pos) {
  if (pos == 0) return 0;
  if (pos >= 2 && text[pos - 2] == '\r' && text[pos - 1] == '\n') return pos - 2;
  return pos - 1;
}

std::size_t SnapPosition(std::string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  // Steps back to before the CR, never on past the LF.
  if (pos > 0 && pos < text.size() && text[pos - 1] == '\r' && text[pos] == '\n') return pos - 1;
  return pos;
}

std::size_t PaddedEnd(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '\0') --end;
  return end;
}

}  // namespace veldanor::forms
