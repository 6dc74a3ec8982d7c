/*
 * Holds the grid of cells that forms are composed in. Filling and writing go through put(), which
 * drops whatever lies outside the clip or the grid, so callers may draw past the edges. The clip
 * stays in force across calls until it is lifted, and clear() lifts it too.
 */
#include "forms/screen.hpp"

#include "text/cell.hpp"

namespace veldanor::forms {

void Screen::clear(Colours colours) {
  for (auto& row : cells_) row.fill(Cell{U' ', colours, false});
  cursor = Cursor{};
  unclip();
}

bool Screen::writable(int row, int col) const {
  // The grid is checked as well as the clip, because a clip may reach beyond the grid and these
  // values index the array.
  return row >= clip_.top && row < clip_.bottom && col >= clip_.left && col < clip_.right &&
         row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
}

void Screen::put(int row, int col, char32_t glyph, Colours colours, bool highlight) {
  if (!writable(row, col)) return;
  if (!text::DrawableInCell(glyph)) glyph = U'\uFFFD';
  // The whole cell is replaced, so a focus mark set earlier does not survive.
  cells_[row][col] = Cell{glyph, colours, highlight};
}

void Screen::mark_focus_frame(int row, int col, int height, int width) {
  const int bottom = row + height - 1, right = col + width - 1;
  for (int r = row; r <= bottom; ++r) {
    for (int c = col; c <= right; ++c) {
      const bool border = r == row || r == bottom || c == col || c == right;
      // Only the mark is set; glyph and colours stay as drawn.
      if (border && writable(r, c)) cells_[r][c].focus_frame = true;
    }
  }
}

void Screen::fill(int row, int col, int height, int width, Colours colours) {
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c) put(r, c, U' ', colours);
}

int Screen::write(int row, int col, std::string_view utf8, Colours colours, bool highlight,
                  int max_cells) {
  int cells = 0;
  for (std::size_t i = 0; i < utf8.size() && cells < max_cells;) {
    const text::Decoded d = text::Utf8CharacterAt(utf8, i);
    put(row, col + cells, d.cp, colours, highlight);
    i += d.length;
    ++cells;
  }
  // Counts the characters gone through, including those that the clip dropped.
  return cells;
}

std::string Screen::row_text(int row, int col, int width) const {
  std::string out;
  // Only the right edge is checked here, so row and col must already lie within the grid.
  for (int c = col; c < col + width && c < kScreenCols; ++c)
    text::AppendUtf8(out, cells_[row][c].glyph);
  return out;
}

std::string Screen::text() const {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    if (r) out += '\n';
    out += row_text(r);
  }
  return out;
}

}  // namespace veldanor::forms
