#include "terminal/presenter.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace veldanor::terminal {

namespace {

bool HasMark(const std::vector<forms::EdgeMark>& marks, forms::Place grid) {
  return std::any_of(marks.begin(), marks.end(),
                     [grid](const forms::EdgeMark& mark) { return mark.grid == grid; });
}

// In the colours of the light grey forms, which stand out from the terminal's own background
// in colour and are reversed without it.
void AddStatus(std::vector<CellWrite>& cells, const forms::Viewport& view, int row,
               const forms::StatusLine& status) {
  const std::u32string text = forms::StatusRow(status, view.cols);
  for (int c = 0; c < static_cast<int>(text.size()); ++c) {
    forms::Cell cell;
    cell.glyph = text[static_cast<std::size_t>(c)];
    cell.colours = forms::Colours{7, 0};
    cells.push_back({{row, view.origin.col + c}, cell});
  }
}

}  // namespace

FramePlan PlanFrame(const ShownFrame& last, const forms::Screen& screen,
                    const forms::StatusLine& status, const forms::Viewport& view) {
  FramePlan plan;
  if (!view.fits) {
    plan.size_notice = true;
    plan.next = last;
    plan.next.stale = true;
    return plan;
  }
  plan.repaint = last.stale;
  if (!view.same_place(last.view)) {
    plan.clear_terminal = last.view.fits;
    plan.repaint = true;
  }
  const std::vector<forms::EdgeMark> marks = view.edge_marks();
  const int message_row = status.message.empty() ? -1 : view.message_row();
  const bool message_covers_grid = message_row >= 0 && view.status_row < 0;
  for (int r = view.first.row; r < view.first.row + view.rows; ++r) {
    const forms::Place start = *view.to_terminal({r, view.first.col});
    if (message_covers_grid && start.row == message_row) continue;
    // The row under a message that has gone is drawn as it was.
    const bool whole_row = plan.repaint || start.row == last.message_row;
    for (int c = view.first.col; c < view.first.col + view.cols; ++c) {
      const forms::Cell& cell = screen.at(r, c);
      if (HasMark(marks, {r, c})) continue;
      if (!whole_row && cell == last.screen.at(r, c) && !HasMark(last.marks, {r, c})) continue;
      plan.cells.push_back({*view.to_terminal({r, c}), cell});
    }
  }
  const std::optional<forms::Place> cursor =
      view.to_terminal({screen.cursor.row, screen.cursor.col});
  for (const forms::EdgeMark& mark : marks) {
    const forms::Place at = *view.to_terminal(mark.grid);
    if (message_covers_grid && at.row == message_row) continue;
    forms::Cell cell = screen.at(mark.grid.row, mark.grid.col);
    // The cursor's own cell keeps what it shows.
    if (screen.cursor.shape == forms::CursorShape::Hidden || cursor != at) cell.glyph = mark.glyph;
    cell.highlight = false;
    plan.cells.push_back({at, cell});
  }
  plan.next.message_row = -1;
  if (view.status_row >= 0) {
    AddStatus(plan.cells, view, view.status_row, status);
  } else if (message_row >= 0) {
    // No row to spare: the message covers the last row of the grid for its few seconds.
    forms::StatusLine message_only = status;
    message_only.name.clear();
    AddStatus(plan.cells, view, message_row, message_only);
    plan.next.message_row = message_row;
  }
  plan.next.screen = screen;
  plan.next.view = view;
  plan.next.marks = marks;
  plan.next.stale = false;
  return plan;
}

}  // namespace veldanor::terminal
