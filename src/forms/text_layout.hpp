#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace veldanor::forms {

// One row of laid-out text: bytes [start, end) are drawn, the next row begins at next.
// Between end and next lie the bytes that broke the row (CR, CR LF), none for a wrap.
struct LineSpan {
  std::size_t start;
  std::size_t end;
  std::size_t next;
  bool hard_break;  // ended by CR or CR LF
};

// Rows of at most width cells: a row ends at CR or CR LF when hard_breaks is set, otherwise
// after the last blank that fits, and a word longer than the width is cut. There is always
// at least one row; the last one has next == text.size() and hard_break false.
// With fill_before_blank, a word that ends exactly at the width keeps its row when a blank
// follows it, as captions are laid out; the blank then starts the next row.
std::vector<LineSpan> LayoutLines(std::string_view text, int width, bool hard_breaks,
                                  bool fill_before_blank = false);

// Characters, with CR LF counted as one.
std::size_t CharLength(std::string_view text, std::size_t pos);
std::size_t PreviousChar(std::string_view text, std::size_t pos);
// A position that is not inside a CR LF pair.
std::size_t SnapPosition(std::string_view text, std::size_t pos);
// Just after the last byte that is not NUL: where a text padded with NUL bytes ends.
std::size_t PaddedEnd(std::string_view text);

}  // namespace veldanor::forms
