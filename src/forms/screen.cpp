#include "forms/screen.hpp"

namespace veldanor::forms {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

void Screen::clear(Colours colours) {
  for (auto& row : cells_) row.fill(Cell{U' ', colours, false});
  cursor = Cursor{};
  unclip();
}

bool Screen::writable(int row, int col) const {
  return row >= clip_.top && row < clip_.bottom && col >= clip_.left && col < clip_.right &&
         row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
}

void Screen::put(int row, int col, char32_t glyph, Colours colours, bool highlight) {
  if (!writable(row, col)) return;
  // Nothing that a terminal would act on may reach a cell.
  if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) glyph = U'\uFFFD';
  cells_[row][col] = Cell{glyph, colours, highlight};
}

void Screen::mark_focus_frame(int row, int col, int height, int width) {
  const int bottom = row + height - 1, right = col + width - 1;
  for (int r = row; r <= bottom; ++r) {
    for (int c = col; c <= right; ++c) {
      const bool border = r == row || r == bottom || c == col || c == right;
      if (border && writable(r, c)) cells_[r][c].focus_frame = true;
    }
  }
}

void Screen::fill(int row, int col, int height, int width, Colours colours) {
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c) put(r, c, U' ', colours);
}

int Screen::write(int row, int col, std::string_view utf8, Colours colours, bool highlight) {
  int cells = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    put(row, col + cells, cp, colours, highlight);
    ++cells;
  }
  return cells;
}

std::string Screen::row_text(int row, int col, int width) const {
  std::string out;
  for (int c = col; c < col + width && c < kScreenCols; ++c) AppendUtf8(out, cells_[row][c].glyph);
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
