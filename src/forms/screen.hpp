#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.hpp"  // the grid's text comes and goes as UTF-8

namespace veldanor::forms {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// Numbers of the 16-colour text palette: 0 black ... 7 light grey, 8 dark grey ... 15 white.
struct Colours {
  std::uint8_t back = 0;
  std::uint8_t fore = 7;
  friend bool operator==(const Colours&, const Colours&) = default;
};

// One character cell. The glyph is a Unicode code point that is safe to draw in one cell
// (text::DrawableInCell); file bytes arrive here already mapped from code page 437.
struct Cell {
  char32_t glyph = U' ';
  Colours colours{};
  bool highlight = false;  // focus or selection, so it stays visible without colour
  // A line of the focused control's frame, which the terminal marks where its lines cannot be
  // double.
  bool focus_frame = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape { Hidden, Underline, Block };

struct Cursor {
  int row = 0;
  int col = 0;
  CursorShape shape = CursorShape::Hidden;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// A rectangle of the grid.
struct Area {
  int row = 0;
  int col = 0;
  int height = kScreenRows;
  int width = kScreenCols;
  friend bool operator==(const Area&, const Area&) = default;
};

// What a terminal too small for the whole grid keeps in view: the form in front, the control
// that has its focus, and the cursor.
struct InView {
  Area form;
  std::optional<Area> focus;
  Cursor cursor;
  friend bool operator==(const InView&, const InView&) = default;
};

// The 80 x 25 grid that every control draws into; the terminal backend only copies it out,
// and the tests read it directly.
class Screen {
 public:
  Screen() { clear(); }

  void clear(Colours colours = {});
  // Writes are clipped to the grid, so a control may draw partly off screen.
  void put(int row, int col, char32_t glyph, Colours colours, bool highlight = false);
  void fill(int row, int col, int height, int width, Colours colours);
  // Marks the border of the rectangle as the focused control's frame (within the clip); a later
  // put() over a cell takes its mark away.
  void mark_focus_frame(int row, int col, int height, int width);
  // Puts UTF-8 text, one code point a cell and at most `max_cells` of them; returns the
  // number of cells used.
  int write(int row, int col, std::string_view utf8, Colours colours, bool highlight = false,
            int max_cells = std::numeric_limits<int>::max());

  const Cell& at(int row, int col) const { return cells_[row][col]; }
  // The row (or part of it) as UTF-8, for tests and captures.
  std::string row_text(int row, int col = 0, int width = kScreenCols) const;
  std::string text() const;  // every row, joined with '\n'

  // Restricts put() to a rectangle, so a control never draws over its form's frame.
  void clip(int row, int col, int height, int width) {
    clip_ = {row, col, row + height, col + width};
  }
  void unclip() { clip_ = {0, 0, kScreenRows, kScreenCols}; }

  Cursor cursor;
  // The active form and its focused control, which a terminal too small for the whole grid
  // keeps in view with the cursor.
  Area keep_form;
  std::optional<Area> keep_focus;
  InView in_view() const { return {keep_form, keep_focus, cursor}; }

 private:
  struct Clip {
    int top, left, bottom, right;  // bottom and right exclusive
  };
  bool writable(int row, int col) const;  // inside the clip and the grid
  Clip clip_{0, 0, kScreenRows, kScreenCols};
  std::array<std::array<Cell, kScreenCols>, kScreenRows> cells_{};
};

}  // namespace veldanor::forms
