#pragma once

// Where the 80 x 25 grid stands on a terminal of any size: which of its rows show, where the
// first of them lands, and the row of the status line. Both drawing and mouse mapping ask it,
// so that a click always lands on the cell that was drawn under the pointer.

#include <optional>

#include "forms/screen.hpp"

namespace veldanor::forms {

// The smallest terminal the forms are drawn on: the common 80 x 24 window, and tmux with its
// status line, shows all but one row of the grid.
inline constexpr int kMinimumRows = kScreenRows - 1;
inline constexpr int kMinimumCols = kScreenCols;

struct Place {
  int row = 0;
  int col = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

struct Viewport {
  bool fits = false;    // false: too small for the forms, the size notice shows instead
  int first_row = 0;    // the grid row drawn at the top
  int rows = 0;         // grid rows drawn: kScreenRows, or kMinimumRows on a terminal that short
  Place origin;         // the terminal cell where grid row first_row, column 0 is drawn
  int status_row = -1;  // the terminal row of the status line; -1 when there is no row to spare

  // The terminal cell of a grid cell, if that cell is drawn.
  std::optional<Place> to_terminal(Place grid) const;
  // The grid cell drawn at a terminal cell, if any.
  std::optional<Place> to_grid(Place terminal) const;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The grid centred on a terminal of `rows` x `cols`, the status line one row below it. On a
// terminal one row short, the rows 1 to 24 show when the rows to keep in view (the active
// form's, first and last) lie within them, otherwise the rows 0 to 23.
Viewport ViewportFor(int rows, int cols, int keep_first = 0, int keep_last = kScreenRows - 1);

}  // namespace veldanor::forms
