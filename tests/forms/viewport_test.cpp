/*
 * Checks which part of a 25 by 80 cell grid a terminal of a given size shows, and where on the
 * terminal it lands. ViewportFor takes the terminal's rows and columns and an InView, which names
 * the form, the focused control and the cursor to keep visible. The resulting Viewport is compared
 * field by field through Placement, or probed through its mappings between grid and terminal
 * cells, its message row and its edge marks. Most calls place a view afresh; the cursor-following
 * test passes the previous view back in, so the order of its calls matters.
 */
#include "forms/viewport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace veldanor::forms {

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the named namespace
// and not in the unnamed one below.
void PrintTo(const Viewport& view, std::ostream* out) {
  *out << "{fits " << view.fits << ", rows " << view.first.row << "+" << view.rows << ", cols "
       << view.first.col << "+" << view.cols << " at " << view.origin.row << "," << view.origin.col
       << ", status row " << view.status_row << "}";
}

namespace {

// Where the grid stands, as a case writes it out.
struct Placement {
  // The defaults describe a terminal that is too small, so a case expecting no view writes just
  // {}. A status_row of -1 means there is no status line.
  bool fits = false;
  int first_row = 0, rows = 0;
  int first_col = 0, cols = 0;
  int origin_row = 0, origin_col = 0;
  int status_row = -1;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// Same layout as the Viewport printer, so expected and actual values read alike in a failure.
void PrintTo(const Placement& p, std::ostream* out) {
  *out << "{fits " << p.fits << ", rows " << p.first_row << "+" << p.rows << ", cols "
       << p.first_col << "+" << p.cols << " at " << p.origin_row << "," << p.origin_col
       << ", status row " << p.status_row << "}";
}

// A view that does not fit becomes the default Placement, so whatever its other fields hold cannot
// fail a case.
Placement PlacementOf(const Viewport& view) {
  if (!view.fits) return {};
  return {true,      view.first.row,  view.rows,       view.first.col,
          view.cols, view.origin.row, view.origin.col, view.status_row};
}

// The value screens' size and place, and two of their controls: the first box and the RETURN
// button at their right.
constexpr Area kValueForm{4, 8, 17, 62};
// An Area is top row, left column, height, width: this box covers grid rows 8-10 and columns
// 35-41.
constexpr Area kFirstBox{8, 35, 3, 7};
constexpr Area kReturn{6, 55, 3, 8};
// Its last row is 18, which a 15-row view starting at the form's top row 4 just reaches (4-18); a
// 12-row view from there ends at row 15 and has to move.
constexpr Area kExit{16, 55, 3, 8};
constexpr Area kWholeGrid{0, 0, 25, 80};

// Without a cursor_row the cursor keeps its default value and cursor_col is ignored; no focus
// means that only the form guides the view.
InView Keeping(Area form, std::optional<Area> focus = std::nullopt, int cursor_row = -1,
               int cursor_col = -1) {
  InView keep{form, focus, {}};
  if (cursor_row >= 0) keep.cursor = {cursor_row, cursor_col, CursorShape::Underline};
  return keep;
}

struct ViewCase {
  const char* name;
  int rows, cols;
  // The three fields before expected are the arguments of ViewportFor in its own order, terminal
  // size first.
  InView keep;
  Placement expected;
};

// The name is enough to find the row of the table; without this overload GoogleTest would dump the
// struct's bytes.
void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

class ViewportCases : public ::testing::TestWithParam<ViewCase> {};

// On a small terminal the view starts at the form's edge and steps by half its size towards the
// focus, stopping at the form's end. For half_40x12_on_exit the columns go from 8 to 28; the rows
// would go from 4 to 10, but the form ends after row 20, so the 12-row view starts at 9.
TEST_P(ViewportCases, PlacesTheGridAndTheStatusLine) {
  const ViewCase& c = GetParam();
  // No previous view is passed, so each case is placed from scratch. In even_120x40 the 15 spare
  // rows and 40 spare columns give the origin 7,20, halves rounded down, and the status line
  // follows the grid at 7 + 25 = 32.
  EXPECT_EQ(PlacementOf(ViewportFor(c.rows, c.cols, c.keep)), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, ViewportCases, ::testing::Values(
    ViewCase{"exactly_80x25",            25,  80, Keeping({4, 8, 17, 63}), {true, 0, 25, 0, 80, 0, 0, -1}},
    ViewCase{"short_form_below_row_0",   24,  80, Keeping({4, 8, 17, 63}), {true, 1, 24, 0, 80, 0, 0, -1}},
    ViewCase{"short_form_reaching_24",   24,  80, Keeping({1, 8, 24, 63}), {true, 1, 24, 0, 80, 0, 0, -1}},
    ViewCase{"short_form_on_row_0",      24,  80, Keeping(kWholeGrid),     {true, 0, 24, 0, 80, 0, 0, -1}},
    ViewCase{"short_small_form_on_0",    24,  80, Keeping({0, 8, 11, 63}), {true, 0, 24, 0, 80, 0, 0, -1}},
    ViewCase{"short_and_wide_odd",       24, 101, Keeping({4, 8, 17, 63}), {true, 1, 24, 0, 80, 0, 10, -1}},
    ViewCase{"one_row_spare",            26,  81, Keeping(kWholeGrid),     {true, 0, 25, 0, 80, 0, 0, 25}},
    ViewCase{"two_rows_spare",           27,  82, Keeping(kWholeGrid),     {true, 0, 25, 0, 80, 1, 1, 26}},
    ViewCase{"even_120x40",              40, 120, Keeping(kWholeGrid),     {true, 0, 25, 0, 80, 7, 20, 32}},
    ViewCase{"odd_121x41",               41, 121, Keeping({4, 8, 17, 63}), {true, 0, 25, 0, 80, 8, 20, 33}},
    ViewCase{"wide_only",                25, 200, Keeping(kWholeGrid),     {true, 0, 25, 0, 80, 0, 60, -1}},
    // tmux in an 80 x 24 window: the form fits, as near the middle as it can.
    ViewCase{"tmux_80x23",               23,  80, Keeping(kValueForm),     {true, 1, 23, 0, 80, 0, 0, -1}},
    ViewCase{"tmux_80x23_form_on_row_1", 23,  80, Keeping({1, 8, 6, 63}),  {true, 1, 23, 0, 80, 0, 0, -1}},
    ViewCase{"short_80x17_fits_exactly", 17,  80, Keeping(kValueForm),     {true, 4, 17, 0, 80, 0, 0, -1}},
    ViewCase{"narrow_but_tall",          40,  79, Keeping(kValueForm),     {true, 0, 25, 1, 79, 7, 0, 32}},
    ViewCase{"narrow_the_form_fits",     25,  70, Keeping({6, 18, 13, 42}), {true, 0, 25, 5, 70, 0, 0, -1}},
    // A form wider than the view: it starts at the form's left edge and takes in the focus.
    ViewCase{"pane_60x20",               20,  60, Keeping(kValueForm, kFirstBox), {true, 3, 20, 8, 60, 0, 0, -1}},
    ViewCase{"pane_60x20_on_return",     20,  60, Keeping(kValueForm, kReturn),   {true, 3, 20, 8, 60, 0, 0, -1}},
    ViewCase{"half_40x12",               12,  40, Keeping(kValueForm, kFirstBox, 9, 36), {true, 4, 12, 8, 40, 0, 0, -1}},
    ViewCase{"half_40x12_on_return",     12,  40, Keeping(kValueForm, kReturn),   {true, 4, 12, 28, 40, 0, 0, -1}},
    ViewCase{"half_40x12_on_exit",       12,  40, Keeping(kValueForm, kExit),     {true, 9, 12, 28, 40, 0, 0, -1}},
    ViewCase{"wide_and_low_100x15",      15, 100, Keeping(kValueForm, kExit),     {true, 4, 15, 0, 80, 0, 10, -1}},
    // A control wider than the view: the view stays on it and holds the cursor.
    ViewCase{"wide_box_cursor_left",     12,  40, Keeping(kWholeGrid, Area{12, 1, 9, 78}, 13, 5),  {true, 12, 12, 1, 40, 0, 0, -1}},
    ViewCase{"wide_box_cursor_right",    12,  40, Keeping(kWholeGrid, Area{12, 1, 9, 78}, 13, 70), {true, 12, 12, 39, 40, 0, 0, -1}},
    ViewCase{"nothing_focused",          12,  40, Keeping(kValueForm),            {true, 4, 12, 8, 40, 0, 0, -1}},
    ViewCase{"one_column_short",         25,  39, Keeping(kWholeGrid), {}},
    ViewCase{"one_row_short",            11,  80, Keeping(kValueForm), {}},
    ViewCase{"nothing",                   0,   0, Keeping(kWholeGrid), {}}),
    [](const ::testing::TestParamInfo<ViewCase>& test) { return test.param.name; });
// clang-format on

// Every drawn cell of the grid has one cell of the terminal and back; what lies around the
// grid, and the part of it that a small terminal leaves out, is no cell of the grid.
TEST(Viewport, MapsEveryDrawnCellBothWaysAndNothingElse) {
  struct Size {
    int rows, cols;
    InView keep;
  };
  // The sizes mix the ways a terminal can differ from the grid: short, exact, larger with even and
  // odd remainders, small both ways, low but wide, and tall but narrow.
  for (const Size size :
       {Size{24, 80, Keeping({4, 8, 17, 63})}, Size{24, 80, Keeping({0, 8, 21, 63})},
        Size{25, 80, Keeping(kWholeGrid)}, Size{40, 120, Keeping(kWholeGrid)},
        Size{31, 95, Keeping(kWholeGrid)}, Size{12, 40, Keeping(kValueForm, kReturn)},
        Size{20, 60, Keeping(kValueForm, kExit)}, Size{15, 100, Keeping(kValueForm, kExit)},
        Size{50, 45, Keeping(kWholeGrid, Area{12, 1, 9, 78}, 13, 70)}}) {
    const Viewport view = ViewportFor(size.rows, size.cols, size.keep);
    SCOPED_TRACE(::testing::PrintToString(view));
    int drawn = 0;
    // Starts one cell before the grid and ends one past it, so that the positions just outside are
    // tried on each side.
    for (int row = -1; row <= kScreenRows; ++row) {
      for (int col = -1; col <= kScreenCols; ++col) {
        const std::optional<Place> at = view.to_terminal({row, col});
        const bool on_grid = row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
        if (!on_grid) {
          EXPECT_FALSE(at) << row << "," << col;
        }
        // An empty result is fine for a grid cell too, as a small terminal leaves some out; the
        // count after the loop catches cells that are missing wrongly.
        if (!at) continue;
        ++drawn;
        EXPECT_GE(at->row, 0);
        EXPECT_LT(at->row, size.rows);
        EXPECT_GE(at->col, 0);
        EXPECT_LT(at->col, size.cols);
        // With no status line status_row is -1, which no drawn row equals, so the check then holds
        // by itself.
        EXPECT_NE(at->row, view.status_row);
        EXPECT_EQ(view.to_grid(*at), (Place{row, col}));
      }
    }
    // Together with the round trip above, this shows that the drawn cells are exactly as many as
    // the view claims and that no two share a terminal cell.
    EXPECT_EQ(drawn, view.rows * view.cols);
    int mapped = 0;
    for (int row = 0; row < size.rows; ++row) {
      for (int col = 0; col < size.cols; ++col) {
        const std::optional<Place> grid = view.to_grid({row, col});
        if (!grid) continue;
        ++mapped;
        EXPECT_EQ(view.to_terminal(*grid), (Place{row, col}));
      }
    }
    // The second pass starts from the terminal; equal counts mean that no terminal cell outside
    // the drawn part maps to the grid.
    EXPECT_EQ(mapped, drawn);
  }
}

TEST(Viewport, AShortTerminalLeavesOutTheTopRowOrTheBottomRow) {
  // The form begins at row 4, so grid row 0 can go: the view starts at row 1, and each grid row
  // appears one terminal row higher.
  const Viewport lower = ViewportFor(24, 80, Keeping({4, 8, 17, 63}));
  EXPECT_FALSE(lower.to_terminal({0, 10}));
  EXPECT_EQ(lower.to_terminal({1, 10}), (Place{0, 10}));
  EXPECT_EQ(lower.to_terminal({24, 79}), (Place{23, 79}));
  EXPECT_EQ(lower.to_grid({23, 0}), (Place{24, 0}));

  // Here the form itself uses row 0, so the view stays at the top and grid row 24 is the one left
  // out.
  const Viewport upper = ViewportFor(24, 80, Keeping(kWholeGrid));
  EXPECT_EQ(upper.to_terminal({0, 10}), (Place{0, 10}));
  EXPECT_FALSE(upper.to_terminal({24, 0}));
  EXPECT_EQ(upper.to_grid({23, 0}), (Place{23, 0}));
}

TEST(Viewport, ACentredGridTakesPressesOnlyOnItsOwnCells) {
  // The origin is 7,20, so the grid covers terminal rows 7-31 and columns 20-99.
  const Viewport view = ViewportFor(40, 120, Keeping(kWholeGrid));
  EXPECT_EQ(view.to_grid({7, 20}), (Place{0, 0}));
  EXPECT_EQ(view.to_grid({31, 99}), (Place{24, 79}));
  EXPECT_FALSE(view.to_grid({6, 20}));   // above it
  EXPECT_FALSE(view.to_grid({7, 19}));   // left of it
  EXPECT_FALSE(view.to_grid({7, 100}));  // right of it
  EXPECT_FALSE(view.to_grid({32, 50}));  // the status line
}

TEST(Viewport, APressOnASmallTerminalLandsOnTheGridCellDrawnThere) {
  // The view starts at grid cell 4,28 to take in the button, so terminal cell 3,30 is grid cell 4
  // + 3, 28 + 30, inside the button's rows 6-8 and columns 55-62.
  const Viewport view = ViewportFor(12, 40, Keeping(kValueForm, kReturn));
  EXPECT_EQ(view.to_grid({0, 0}), (Place{4, 28}));
  EXPECT_EQ(view.to_grid({3, 30}), (Place{7, 58}));  // on RETURN
  EXPECT_EQ(view.to_grid({11, 39}), (Place{15, 67}));
  EXPECT_FALSE(view.to_grid({12, 0}));
  EXPECT_FALSE(view.to_grid({0, 40}));
}

// The message row is the status line where there is one, else the last row drawn.
TEST(Viewport, AMessageShowsOnTheStatusLineOrElseOnTheLastRowDrawn) {
  EXPECT_EQ(ViewportFor(40, 120, Keeping(kWholeGrid)).message_row(), 32);
  EXPECT_EQ(ViewportFor(25, 80, Keeping(kWholeGrid)).message_row(), 24);
  // The result is a terminal row, not a grid row: terminal row 23 shows grid row 24 here, as the
  // view starts at grid row 1.
  EXPECT_EQ(ViewportFor(24, 80, Keeping(kValueForm)).message_row(), 23);
  EXPECT_EQ(ViewportFor(12, 40, Keeping(kValueForm)).message_row(), 11);
  EXPECT_EQ(ViewportFor(25, 200, Keeping(kWholeGrid)).message_row(), 24);
}

// While the focus and the cursor stay in view, the view stands still; when they leave it, it
// moves by half its size at a time, and never beyond the form.
TEST(Viewport, FollowsTheCursorInWholeStepsAndStandsStillWithin) {
  const Area box{12, 1, 9, 78};
  // The box is wider than the 40 columns, so the cursor decides which part of it shows; the first
  // view covers columns 1-40.
  Viewport view = ViewportFor(12, 40, Keeping(kWholeGrid, box, 13, 2));
  ASSERT_EQ(view.first.col, 1);
  std::vector<int> firsts;
  for (int col = 2; col <= 78; ++col) {
    // The last view goes in as the fourth argument; without it each step would be placed afresh
    // and standing still could not be tested.
    const Viewport next = ViewportFor(12, 40, Keeping(kWholeGrid, box, 13, col), view);
    ASSERT_TRUE(next.to_terminal({13, col})) << "cursor at " << col;
    if (next.first != view.first) {
      // A move is allowed only if the old view had lost the cursor, which happens at column 41 and
      // again at column 61.
      EXPECT_FALSE(view.to_terminal({13, col})) << "moved while the cursor was in view at " << col;
      firsts.push_back(next.first.col);
    }
    view = next;
  }
  // The second step would lead to 41, but the box ends at column 78, so the view stops at 78 - 40
  // + 1 = 39.
  EXPECT_EQ(firsts, (std::vector<int>{21, 39}));  // 1 + 20, then the box's last columns
  // And back: the view stays on the right until the cursor leaves it on the left.
  const Viewport back = ViewportFor(12, 40, Keeping(kWholeGrid, box, 13, 40), view);
  EXPECT_EQ(back.first.col, 39);
  // Column 38 lies just left of the view, which moves back by half its width: 39 - 20 = 19.
  EXPECT_EQ(ViewportFor(12, 40, Keeping(kWholeGrid, box, 13, 38), back).first.col, 19);
  // A view made for another form is no place to stay.
  Viewport other = back;
  // Only the form differs, yet the old position is dropped: column 40 is in view from 39, but a
  // fresh placement starts at 1.
  other.form = kValueForm;
  EXPECT_EQ(ViewportFor(12, 40, Keeping(kWholeGrid, box, 13, 40), other).first.col, 1);
}

struct MarkCase {
  const char* name;
  int rows, cols;
  InView keep;
  // Compared as a vector, so the order of the marks counts as well as their places.
  std::vector<EdgeMark> expected;
};

TEST(Viewport, MarksTheEdgesWhereTheFormGoesOn) {
  // Marks are in grid cells. A single line cut off at the form's edge gets none, two lines do.
  // Where a corner already carries an up or down mark, the sideways mark moves one row inwards:
  // with rows 6-17 cut on every side, the side marks stand on rows 7 and 16.
  const MarkCase cases[] = {
      {"whole_grid", 25, 80, Keeping(kWholeGrid), {}},
      {"80x24_cuts_only_the_grid", 24, 80, Keeping(kValueForm), {}},
      // The bottom frame line is all that is left out.
      {"80x24_name_screen", 24, 80, Keeping(kWholeGrid), {}},
      {"80x23_name_screen", 23, 80, Keeping(kWholeGrid), {{{22, 0}, U'▼'}, {{22, 79}, U'▼'}}},
      {"79x25_name_screen", 25, 79, Keeping(kWholeGrid), {}},
      {"78x25_name_screen", 25, 78, Keeping(kWholeGrid), {{{0, 77}, U'►'}, {{24, 77}, U'►'}}},
      {"60x20_cut_right",
       20,
       60,
       Keeping(kValueForm, kFirstBox),
       {{{4, 67}, U'►'}, {{20, 67}, U'►'}}},
      {"40x12_cut_below_and_right",
       12,
       40,
       Keeping(kValueForm, kFirstBox),
       {{{15, 8}, U'▼'}, {{15, 47}, U'▼'}, {{4, 47}, U'►'}, {{14, 47}, U'►'}}},
      {"40x12_cut_on_every_side",
       12,
       40,
       Keeping(kWholeGrid, Area{12, 50, 3, 10}),
       {{{6, 20}, U'▲'},
        {{17, 20}, U'▼'},
        {{6, 59}, U'▲'},
        {{17, 59}, U'▼'},
        {{7, 20}, U'◄'},
        {{7, 59}, U'►'},
        {{16, 20}, U'◄'},
        {{16, 59}, U'►'}}},
  };
  for (const MarkCase& c : cases) {
    const Viewport view = ViewportFor(c.rows, c.cols, c.keep);
    EXPECT_EQ(view.edge_marks(), c.expected) << c.name << " " << ::testing::PrintToString(view);
    for (const EdgeMark& mark : view.edge_marks())
      EXPECT_TRUE(view.to_terminal(mark.grid)) << c.name << ": a mark outside the view";
  }
}

// Both limits count separately: 300 columns do not make up for a missing row, nor 100 rows for a
// missing column.
TEST(Viewport, TooSmallBelow40x12) {
  EXPECT_TRUE(FormsFit(12, 40));
  EXPECT_FALSE(FormsFit(11, 300));
  EXPECT_FALSE(FormsFit(100, 39));
}

}  // namespace
}  // namespace veldanor::forms
