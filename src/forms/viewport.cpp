#include "forms/viewport.hpp"

#include <algorithm>

namespace veldanor::forms {

namespace {

// One direction of the view, rows or columns: which grid cells show and where.
struct Span {
  int first = 0;   // the first grid cell drawn
  int count = 0;   // cells drawn
  int origin = 0;  // the terminal cell of the first
};

// A stretch of grid cells, both ends included.
struct Stretch {
  int low = 0;
  int high = -1;
  int length() const { return high - low + 1; }
};

// What this direction keeps in view, as in InView, and where the view stood before.
struct SpanKeep {
  Stretch form;
  std::optional<Stretch> focus;
  std::optional<int> cursor;
  std::optional<int> previous_first;
};

Span FollowSpan(int terminal, int grid, const SpanKeep& keep) {
  if (terminal >= grid) return {0, grid, (terminal - grid) / 2};
  const int count = terminal;
  const int last_first = grid - count;
  const Stretch& form = keep.form;
  if (form.length() <= count) {
    // The whole form shows, with the view as near the grid's middle as that allows: on 80 x 24
    // the rows 1 to 24 where the form lies within them.
    const int low = std::clamp(form.high - count + 1, 0, last_first);
    const int high = std::clamp(form.low, low, last_first);
    return {std::clamp((last_first + 1) / 2, low, high), count, 0};
  }
  // A form larger than the view: the view stays within it.
  int low = std::clamp(form.low, 0, last_first);
  int high = std::clamp(form.high - count + 1, low, last_first);
  Stretch target{form.low, form.low};  // with nothing focused, the form's start
  if (keep.focus && keep.focus->length() <= count) {
    target = *keep.focus;
    if (keep.cursor && *keep.cursor >= target.high - count + 1 &&
        *keep.cursor <= target.low + count - 1) {
      target = {std::min(target.low, *keep.cursor), std::max(target.high, *keep.cursor)};
    }
  } else if (keep.focus) {
    // A control larger than the view: as much of it as the view holds, the cursor in it.
    const int inside_low = std::max(low, keep.focus->low);
    const int inside_high = std::min(high, keep.focus->high - count + 1);
    if (inside_low <= inside_high) {
      low = inside_low;
      high = inside_high;
    }
    target = keep.cursor ? Stretch{*keep.cursor, *keep.cursor}
                         : Stretch{keep.focus->low, keep.focus->low};
  } else if (keep.cursor) {
    target = {*keep.cursor, *keep.cursor};
  }
  // Moves in steps of half the view, so that the view stands still while the cursor moves
  // within it and a box's text does not slide a cell at every key.
  const int step = std::max(1, count / 2);
  int first = std::clamp(keep.previous_first.value_or(low), low, high);
  while (target.low < first && first > low) first = std::max(low, first - step);
  while (target.high > first + count - 1 && first < high) first = std::min(high, first + step);
  // A step longer than what was missing may have gone past the other end of what must show.
  first = std::clamp(first, target.high - count + 1, std::max(target.low, target.high - count + 1));
  return {std::clamp(first, low, high), count, 0};
}

}  // namespace

std::optional<Place> Viewport::to_terminal(Place grid) const {
  if (!fits || grid.row < first.row || grid.row >= first.row + rows || grid.col < first.col ||
      grid.col >= first.col + cols) {
    return std::nullopt;
  }
  return Place{origin.row + grid.row - first.row, origin.col + grid.col - first.col};
}

std::optional<Place> Viewport::to_grid(Place terminal) const {
  const Place grid{terminal.row - origin.row + first.row, terminal.col - origin.col + first.col};
  if (!to_terminal(grid)) return std::nullopt;
  return grid;
}

std::vector<EdgeMark> Viewport::edge_marks() const {
  std::vector<EdgeMark> marks;
  if (!fits) return marks;
  // The part of the form that shows, both ends included.
  const int top = std::max(form.row, first.row);
  const int bottom = std::min(form.row + form.height, first.row + rows) - 1;
  const int left = std::max(form.col, first.col);
  const int right = std::min(form.col + form.width, first.col + cols) - 1;
  if (top > bottom || left > right) return marks;
  // Where no more than its frame line is cut off, nothing of the form goes on: 80 x 24 shows
  // the name screen so, without marks.
  const bool above = first.row - form.row > 1;
  const bool below = form.row + form.height - (first.row + rows) > 1;
  const bool before = first.col - form.col > 1;
  const bool after = form.col + form.width - (first.col + cols) > 1;
  // In the corners of the part that shows; a mark across goes one row in from a corner that
  // already holds one up or down.
  for (const int col : {left, right}) {
    if (above) marks.push_back({{top, col}, U'▲'});
    if (below) marks.push_back({{bottom, col}, U'▼'});
  }
  for (const int row : {top, bottom}) {
    const bool taken = row == top ? above : below;
    const int at = !taken       ? row
                   : row == top ? std::min(top + 1, bottom)
                                : std::max(bottom - 1, top);
    if (before) marks.push_back({{at, left}, U'◄'});
    if (after) marks.push_back({{at, right}, U'►'});
  }
  return marks;
}

Viewport ViewportFor(int rows, int cols, const InView& keep, const Viewport& previous) {
  Viewport view;
  if (!FormsFit(rows, cols)) return view;
  view.fits = true;
  view.form = keep.form;
  // Where it stood is kept only while the same form is in front on a terminal of the same size.
  const bool same = previous.fits && previous.form == keep.form;
  const bool cursor_shows = keep.cursor.shape != CursorShape::Hidden;
  SpanKeep down, across;
  down.form = {keep.form.row, keep.form.row + keep.form.height - 1};
  across.form = {keep.form.col, keep.form.col + keep.form.width - 1};
  if (keep.focus) {
    down.focus = Stretch{keep.focus->row, keep.focus->row + keep.focus->height - 1};
    across.focus = Stretch{keep.focus->col, keep.focus->col + keep.focus->width - 1};
  }
  if (cursor_shows) {
    down.cursor = keep.cursor.row;
    across.cursor = keep.cursor.col;
  }
  if (same && previous.rows == std::min(rows, kScreenRows))
    down.previous_first = previous.first.row;
  if (same && previous.cols == std::min(cols, kScreenCols))
    across.previous_first = previous.first.col;
  const Span vertical = FollowSpan(rows, kScreenRows, down);
  const Span horizontal = FollowSpan(cols, kScreenCols, across);
  view.first = {vertical.first, horizontal.first};
  view.rows = vertical.count;
  view.cols = horizontal.count;
  view.origin = {vertical.origin, horizontal.origin};
  if (rows > kScreenRows) view.status_row = view.origin.row + kScreenRows;
  return view;
}

}  // namespace veldanor::forms
