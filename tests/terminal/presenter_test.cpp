/*
 * Checks the step that turns a screen of forms into the cell writes a terminal still needs,
 * comparing it with the record of what was shown before. Each plan carries that record in `next`,
 * and the tests hand it to the following PlanFrame call, so frames must be planned in the order
 * they would be drawn. The record's view also goes into ViewportFor, which lets the grid stay
 * where it stood. Table cases cover pairs of frames; the separate tests follow longer sequences
 * through a size notice, a status message and edge marks.
 */
#include "terminal/presenter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace veldanor::terminal {
namespace {

// A terminal's size and the form in front, which decide where the view stands.
struct Sight {
  // The defaults let an empty `{}` in the case table mean a terminal exactly as large as the grid.
  int rows = forms::kScreenRows;
  int cols = forms::kScreenCols;
  forms::Area form{};
};

// The text is the same for every form, so two of these screens differ only in `keep_form` until a
// test changes a cell.
forms::Screen FrameKeeping(const forms::Area& form) {
  forms::Screen screen;
  screen.write(3, 5, "Flight", forms::Colours{7, 0});
  screen.keep_form = form;
  return screen;
}

// The plan for a frame after one already drawn, as the terminal keeps it.
FramePlan PlanAfter(const Sight& before, const forms::Screen& first, const Sight& after,
                    const forms::Screen& second, const forms::StatusLine& status = {}) {
  // The first frame is planned from an empty record and without a previous view. Its result has to
  // exist before the second viewport is computed, because `shown.view` decides whether the grid
  // can stay in place.
  const forms::Viewport first_view = forms::ViewportFor(before.rows, before.cols, first.in_view());
  const ShownFrame shown = PlanFrame({}, first, {}, first_view).next;
  return PlanFrame(shown, second, status,
                   forms::ViewportFor(after.rows, after.cols, second.in_view(), shown.view));
}

// The cells of the plan that lie on the grid as drawn, leaving out the status row.
std::vector<CellWrite> GridCells(const FramePlan& plan) {
  // Writes are in terminal coordinates; `to_grid` gives nothing for a position outside the grid,
  // and those writes are dropped.
  std::vector<CellWrite> cells;
  for (const CellWrite& write : plan.cells) {
    if (plan.next.view.to_grid(write.at)) cells.push_back(write);
  }
  return cells;
}

struct PlanCase {
  std::string name;
  Sight before;
  Sight after;
  std::optional<forms::Place> changed;  // a grid cell that the second frame changes
  bool clear_terminal;
  bool repaint;
  // Writes expected to land on the grid; any on a separate status row are not counted.
  int grid_cells;
};

// Googletest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class PlanFrameTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanFrameTest, SendsWhatTheTerminalLacks) {
  const PlanCase& c = GetParam();
  const forms::Screen first = FrameKeeping(c.before.form);
  forms::Screen second = FrameKeeping(c.after.form);
  // The X in its own colours differs from the blank cell that both frames otherwise have there, so
  // exactly one cell changes.
  if (c.changed) second.put(c.changed->row, c.changed->col, U'X', forms::Colours{1, 15});
  const FramePlan plan = PlanAfter(c.before, first, c.after, second);
  EXPECT_FALSE(plan.size_notice);
  EXPECT_EQ(plan.clear_terminal, c.clear_terminal);
  EXPECT_EQ(plan.repaint, c.repaint);
  const std::vector<CellWrite> cells = GridCells(plan);
  EXPECT_EQ(static_cast<int>(cells.size()), c.grid_cells);
  for (const CellWrite& write : cells) {
    // GridCells kept only writes that map to the grid, so this always has a value. Comparing with
    // the second screen also covers the changed cell in a full repaint.
    const forms::Place grid = *plan.next.view.to_grid(write.at);
    EXPECT_EQ(write.cell, second.at(grid.row, grid.col)) << grid.row << "," << grid.col;
  }
  // A repaint sends the changed cell among all the others, so only a partial update can be held to
  // one write at that place.
  if (c.changed && !c.repaint) {
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(*plan.next.view.to_grid(cells[0].at), *c.changed);
  }
}

const forms::Area kWholeGrid{};
const forms::Area kLowForm{1, 0, 24, 80};   // rows 1 to 24: 80 x 24 shows them
// Rows 0 to 9 need row 0 in view, while the low form fills all 24 rows from row 1. Going from one
// to the other therefore forces the view to move by one row.
const forms::Area kHighForm{0, 0, 10, 80};  // in row 0: 80 x 24 shows rows 0 to 23

// A repaint counts the grid cells in view, not the terminal's: growing to 30 x 100 still gives 25
// * 80 = 2000, and shrinking to 24 rows gives 1920. In the last case the new form covers rows 2 to
// 21, inside the rows 1 to 24 already shown, so nothing is sent.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlanFrameTest,
    ::testing::Values(
        PlanCase{"NothingChanged", {}, {}, std::nullopt, false, false, 0},
        PlanCase{"OneCellChanged", {}, {}, forms::Place{12, 40}, false, false, 1},
        PlanCase{"OneCellChangedOnACentredGrid",
                 {30, 100},
                 {30, 100},
                 forms::Place{0, 79},
                 false,
                 false,
                 1},
        PlanCase{"ViewMovedDownARow",
                 {24, 80, kHighForm},
                 {24, 80, kLowForm},
                 std::nullopt,
                 true,
                 true,
                 24 * 80},
        PlanCase{"ViewMovedUpARow",
                 {24, 80, kLowForm},
                 {24, 80, kHighForm},
                 forms::Place{5, 5},
                 true,
                 true,
                 24 * 80},
        PlanCase{"TerminalGrew",
                 {25, 80, kWholeGrid},
                 {30, 100, kWholeGrid},
                 std::nullopt,
                 true,
                 true,
                 25 * 80},
        PlanCase{
            "TerminalShrank", {30, 100}, {24, 80, kLowForm}, std::nullopt, true, true, 24 * 80},
        // Another form in front, kept in view where the grid already stands.
        PlanCase{"OtherFormSamePlace",
                 {24, 80, kLowForm},
                 {24, 80, forms::Area{2, 10, 20, 60}},
                 std::nullopt,
                 false,
                 false,
                 0}),
    [](const ::testing::TestParamInfo<PlanCase>& test) { return test.param.name; });

TEST(PlanFrame, TheFirstFrameIsDrawnWhole) {
  const forms::Screen screen = FrameKeeping(kWholeGrid);
  const FramePlan plan = PlanFrame({}, screen, {}, forms::ViewportFor(25, 80, screen.in_view()));
  EXPECT_TRUE(plan.repaint);
  EXPECT_FALSE(plan.clear_terminal);  // nothing of the forms was on the terminal
  EXPECT_EQ(GridCells(plan).size(), std::size_t{25 * 80});
  EXPECT_FALSE(plan.next.stale);
}

TEST(PlanFrame, TooSmallSendsNothingAndTheNextFrameIsDrawnWhole) {
  const forms::Screen screen = FrameKeeping(kWholeGrid);
  const ShownFrame shown =
      PlanFrame({}, screen, {}, forms::ViewportFor(25, 80, screen.in_view())).next;
  // At 10 x 30 the plan carries only the notice flag and no cells, yet its record must still make
  // the next frame a full one, since the same screen at the same place would otherwise yield no
  // writes.
  const FramePlan notice =
      PlanFrame(shown, screen, {}, forms::ViewportFor(10, 30, screen.in_view(), shown.view));
  EXPECT_TRUE(notice.size_notice);
  EXPECT_TRUE(notice.cells.empty());
  // Mouse reports still map through the view last drawn.
  EXPECT_EQ(notice.next.view, shown.view);
  const FramePlan back = PlanFrame(notice.next, screen, {},
                                   forms::ViewportFor(25, 80, screen.in_view(), notice.next.view));
  EXPECT_TRUE(back.repaint);
  EXPECT_FALSE(back.clear_terminal);  // the grid stands where it stood
  EXPECT_EQ(GridCells(back).size(), std::size_t{25 * 80});
}

TEST(PlanFrame, AStaleTerminalGetsEveryCell) {
  const forms::Screen screen = FrameKeeping(kWholeGrid);
  ShownFrame shown = PlanFrame({}, screen, {}, forms::ViewportFor(25, 80, screen.in_view())).next;
  // Screen and view are unchanged, so without this flag the plan would be empty; the flag alone
  // brings all 2000 cells.
  shown.stale = true;  // lines were shown outside the forms
  const FramePlan plan = PlanFrame(shown, screen, {}, shown.view);
  EXPECT_TRUE(plan.repaint);
  EXPECT_EQ(plan.cells.size(), std::size_t{25 * 80});
}

// Glyphs are joined in the order of the writes, so a match also shows that the row was written
// left to right with no column twice.
std::u32string RowText(const std::vector<CellWrite>& cells, int row) {
  std::u32string text;
  for (const CellWrite& write : cells) {
    if (write.at.row == row) text += write.cell.glyph;
  }
  return text;
}

TEST(PlanFrame, AMessageCoversTheLastRowAndItsGoingBringsTheRowBack) {
  const forms::Screen screen = FrameKeeping(kWholeGrid);
  const forms::Viewport view = forms::ViewportFor(25, 80, screen.in_view());
  // The grid fills all 25 rows and leaves none for the status, which is why the message has to
  // cover row 24.
  ASSERT_LT(view.status_row, 0);
  const ShownFrame shown = PlanFrame({}, screen, {}, view).next;
  forms::StatusLine status;
  status.message = "nothing to undo";
  const FramePlan with_message = PlanFrame(shown, screen, status, view);
  EXPECT_EQ(with_message.cells.size(), std::size_t{80});
  EXPECT_EQ(RowText(with_message.cells, 24), forms::StatusRow({"", status.message, true}, 80));
  EXPECT_EQ(with_message.next.message_row, 24);
  // The grid itself did not change, so comparing screens would find nothing to send. The
  // remembered `message_row` is what brings back the 80 covered cells.
  const FramePlan gone = PlanFrame(with_message.next, screen, {}, view);
  ASSERT_EQ(gone.cells.size(), std::size_t{80});
  for (int c = 0; c < 80; ++c)
    EXPECT_EQ(gone.cells[static_cast<std::size_t>(c)].cell, screen.at(24, c));
  EXPECT_EQ(gone.next.message_row, -1);
}

TEST(PlanFrame, EdgeMarksGoOverTheGridAndLeaveItsCellsWhenTheFormFits) {
  // A form taller than 80 x 20 shows: marks where it goes on.
  forms::Screen screen = FrameKeeping(kWholeGrid);
  const forms::Viewport cut = forms::ViewportFor(20, 80, screen.in_view());
  const std::vector<forms::EdgeMark> marks = cut.edge_marks();
  ASSERT_FALSE(marks.empty());
  const FramePlan plan = PlanFrame({}, screen, {}, cut);
  for (const forms::EdgeMark& mark : marks) {
    const forms::Place at = *cut.to_terminal(mark.grid);
    // A mark must replace the grid cell's write, not follow it: two writes to one position would
    // make the result depend on their order.
    int written = 0;
    for (const CellWrite& write : plan.cells) {
      if (write.at != at) continue;
      ++written;
      EXPECT_EQ(write.cell.glyph, mark.glyph);
    }
    EXPECT_EQ(written, 1);
  }
  // The same view again: only the marks, which curses sends only where they changed.
  const FramePlan again = PlanFrame(plan.next, screen, {}, cut);
  EXPECT_EQ(again.cells.size(), marks.size());
  // A smaller form in front, which the view holds where it stands: no marks, and the cells
  // that were under them are the grid's own again.
  screen.keep_form = forms::Area{cut.first.row, 0, cut.rows, 80};
  const forms::Viewport whole_form = forms::ViewportFor(20, 80, screen.in_view(), cut);
  // Both conditions must hold first: a moved view would repaint everything, and remaining marks
  // would hide the cells checked below.
  ASSERT_TRUE(whole_form.same_place(cut));
  ASSERT_TRUE(whole_form.edge_marks().empty());
  const FramePlan unmarked = PlanFrame(again.next, screen, {}, whole_form);
  EXPECT_FALSE(unmarked.repaint);
  ASSERT_EQ(unmarked.cells.size(), marks.size());
  for (const forms::EdgeMark& mark : marks) {
    const forms::Place at = *cut.to_terminal(mark.grid);
    // The search goes by terminal position, so the order of the restoring writes does not matter
    // here.
    const auto write = std::find_if(unmarked.cells.begin(), unmarked.cells.end(),
                                    [at](const CellWrite& w) { return w.at == at; });
    ASSERT_NE(write, unmarked.cells.end());
    EXPECT_EQ(write->cell, screen.at(mark.grid.row, mark.grid.col));
  }
}

}  // namespace
}  // namespace veldanor::terminal
