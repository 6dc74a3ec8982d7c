#include "forms/viewport.hpp"

namespace veldanor::forms {

std::optional<Place> Viewport::to_terminal(Place grid) const {
  if (!fits || grid.row < first_row || grid.row >= first_row + rows || grid.col < 0 ||
      grid.col >= kScreenCols) {
    return std::nullopt;
  }
  return Place{origin.row + grid.row - first_row, origin.col + grid.col};
}

std::optional<Place> Viewport::to_grid(Place terminal) const {
  const Place grid{terminal.row - origin.row + first_row, terminal.col - origin.col};
  if (!to_terminal(grid)) return std::nullopt;
  return grid;
}

Viewport ViewportFor(int rows, int cols, int keep_first, int keep_last) {
  Viewport view;
  if (rows < kMinimumRows || cols < kMinimumCols) return view;
  view.fits = true;
  view.origin.col = (cols - kScreenCols) / 2;
  if (rows < kScreenRows) {
    view.rows = kMinimumRows;
    view.first_row = keep_first >= 1 && keep_last <= kScreenRows - 1 ? 1 : 0;
    return view;
  }
  view.rows = kScreenRows;
  view.origin.row = (rows - kScreenRows) / 2;
  if (rows > kScreenRows) view.status_row = view.origin.row + kScreenRows;
  return view;
}

}  // namespace veldanor::forms
