#pragma once

// Which part of the 80 x 25 grid a terminal of any size shows, and where: the rows and columns
// drawn, the cell they start at, the row of the status line or of a message, and the marks on
// the edges where the form in front goes on. Both drawing and mouse mapping ask it, so that a
// click always lands on the cell that was drawn under the pointer.

#include <optional>
#include <vector>

#include "forms/screen.hpp"

namespace veldanor::forms {

// The smallest terminal the forms are drawn on: half the grid's width and about half its
// height, a split pane. A smaller one shows the size notice instead.
inline constexpr int kMinimumRows = 12;
inline constexpr int kMinimumCols = 40;

// Whether the forms are drawn on a terminal of `rows` x `cols`.
constexpr bool FormsFit(int rows, int cols) { return rows >= kMinimumRows && cols >= kMinimumCols; }

struct Place {
  int row = 0;
  int col = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

// A cell of the grid drawn in place of the grid's own, at the edge of the view where the form
// in front goes on beyond it.
struct EdgeMark {
  Place grid;
  char32_t glyph;  // ▲ ▼ ◄ ►
  friend bool operator==(const EdgeMark&, const EdgeMark&) = default;
};

struct Viewport {
  bool fits = false;    // false: too small for the forms, the size notice shows instead
  Place first;          // the grid cell drawn at the top left
  int rows = 0;         // grid rows drawn: all 25, or as many as the terminal has
  int cols = 0;         // grid columns drawn: all 80, or as many as the terminal has
  Place origin;         // the terminal cell where the grid cell `first` is drawn
  int status_row = -1;  // the terminal row of the status line; -1 when there is no row to spare
  Area form;            // the form it keeps in view, so that the next view can stay where it is

  // The terminal cell of a grid cell, if that cell is drawn.
  std::optional<Place> to_terminal(Place grid) const;
  // The grid cell drawn at a terminal cell, if any.
  std::optional<Place> to_grid(Place terminal) const;
  // Where a message shows for its few seconds: the status line, or else the last row drawn,
  // over the grid, as wide as the grid is drawn.
  int message_row() const { return status_row >= 0 ? status_row : origin.row + rows - 1; }
  // The marks where the form goes on beyond the view; none where the whole form, or all of it
  // but a frame line, shows.
  std::vector<EdgeMark> edge_marks() const;
  // Whether the grid's cells stand where they stood in the other view, whichever form it kept.
  bool same_place(const Viewport& other) const {
    return fits == other.fits && first == other.first && rows == other.rows && cols == other.cols &&
           origin == other.origin && status_row == other.status_row;
  }
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The grid on a terminal of `rows` x `cols`. Where the terminal holds the grid, it is centred,
// with the status line one row below it. On a terminal smaller in either direction, the view
// shows the part that holds the form in front, as near the middle of the grid as it can; where
// the form is larger than the terminal, the view stays within it and follows the focused
// control and the cursor in steps of half the view, staying where `previous` was while they
// are in view. On 80 x 24 this shows rows 1 to 24 when the form lies within them, else 0 to 23.
Viewport ViewportFor(int rows, int cols, const InView& keep, const Viewport& previous = {});

}  // namespace veldanor::forms
