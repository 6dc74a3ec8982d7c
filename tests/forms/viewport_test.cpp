#include "forms/viewport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace veldanor::forms {

void PrintTo(const Viewport& view, std::ostream* out) {
  *out << "{fits " << view.fits << ", rows " << view.first_row << "+" << view.rows << " at "
       << view.origin.row << "," << view.origin.col << ", status row " << view.status_row << "}";
}

namespace {

struct ViewCase {
  const char* name;
  int rows, cols;
  int keep_first, keep_last;  // the active form's rows
  Viewport expected;
};

void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

class ViewportCases : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewportCases, PlacesTheGridAndTheStatusLine) {
  const ViewCase& c = GetParam();
  EXPECT_EQ(ViewportFor(c.rows, c.cols, c.keep_first, c.keep_last), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, ViewportCases, ::testing::Values(
    ViewCase{"exactly_80x25",            25,  80, 4, 20, {true, 0, 25, {0, 0}, -1}},
    ViewCase{"short_form_below_row_0",   24,  80, 4, 20, {true, 1, 24, {0, 0}, -1}},
    ViewCase{"short_form_reaching_24",   24,  80, 1, 24, {true, 1, 24, {0, 0}, -1}},
    ViewCase{"short_form_on_row_0",      24,  80, 0, 24, {true, 0, 24, {0, 0}, -1}},
    ViewCase{"short_small_form_on_0",    24,  80, 0, 10, {true, 0, 24, {0, 0}, -1}},
    ViewCase{"short_and_wide_odd",       24, 101, 4, 20, {true, 1, 24, {0, 10}, -1}},
    ViewCase{"one_row_spare",            26,  81, 0, 24, {true, 0, 25, {0, 0}, 25}},
    ViewCase{"two_rows_spare",           27,  82, 0, 24, {true, 0, 25, {1, 1}, 26}},
    ViewCase{"even_120x40",              40, 120, 0, 24, {true, 0, 25, {7, 20}, 32}},
    ViewCase{"odd_121x41",               41, 121, 4, 20, {true, 0, 25, {8, 20}, 33}},
    ViewCase{"wide_only",                25, 200, 0, 24, {true, 0, 25, {0, 60}, -1}},
    ViewCase{"one_column_short",         25,  79, 0, 24, {}},
    ViewCase{"two_rows_short",           23,  80, 4, 20, {}},
    ViewCase{"nothing",                   0,   0, 0, 24, {}}),
    [](const ::testing::TestParamInfo<ViewCase>& test) { return test.param.name; });
// clang-format on

// Every drawn cell of the grid has one cell of the terminal and back; what lies around the
// grid, and the row of the grid that a short terminal leaves out, is no cell of the grid.
TEST(Viewport, MapsEveryDrawnCellBothWaysAndNothingElse) {
  struct Size {
    int rows, cols, keep_first;
  };
  for (const Size size :
       {Size{24, 80, 4}, Size{24, 80, 0}, Size{25, 80, 0}, Size{40, 120, 0}, Size{31, 95, 0}}) {
    const Viewport view = ViewportFor(size.rows, size.cols, size.keep_first, 20);
    SCOPED_TRACE(::testing::PrintToString(view));
    int drawn = 0;
    for (int row = -1; row <= kScreenRows; ++row) {
      for (int col = -1; col <= kScreenCols; ++col) {
        const std::optional<Place> at = view.to_terminal({row, col});
        const bool on_grid = row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
        if (!on_grid) {
          EXPECT_FALSE(at) << row << "," << col;
        }
        if (!at) continue;
        ++drawn;
        EXPECT_GE(at->row, 0);
        EXPECT_LT(at->row, size.rows);
        EXPECT_GE(at->col, 0);
        EXPECT_LT(at->col, size.cols);
        EXPECT_NE(at->row, view.status_row);
        EXPECT_EQ(view.to_grid(*at), (Place{row, col}));
      }
    }
    EXPECT_EQ(drawn, view.rows * kScreenCols);
    int mapped = 0;
    for (int row = 0; row < size.rows; ++row) {
      for (int col = 0; col < size.cols; ++col) {
        const std::optional<Place> grid = view.to_grid({row, col});
        if (!grid) continue;
        ++mapped;
        EXPECT_EQ(view.to_terminal(*grid), (Place{row, col}));
      }
    }
    EXPECT_EQ(mapped, drawn);
  }
}

TEST(Viewport, AShortTerminalLeavesOutTheTopRowOrTheBottomRow) {
  const Viewport lower = ViewportFor(24, 80, 4, 20);
  EXPECT_FALSE(lower.to_terminal({0, 10}));
  EXPECT_EQ(lower.to_terminal({1, 10}), (Place{0, 10}));
  EXPECT_EQ(lower.to_terminal({24, 79}), (Place{23, 79}));
  EXPECT_EQ(lower.to_grid({23, 0}), (Place{24, 0}));

  const Viewport upper = ViewportFor(24, 80, 0, 24);
  EXPECT_EQ(upper.to_terminal({0, 10}), (Place{0, 10}));
  EXPECT_FALSE(upper.to_terminal({24, 0}));
  EXPECT_EQ(upper.to_grid({23, 0}), (Place{23, 0}));
}

TEST(Viewport, ACentredGridTakesPressesOnlyOnItsOwnCells) {
  const Viewport view = ViewportFor(40, 120, 0, 24);
  EXPECT_EQ(view.to_grid({7, 20}), (Place{0, 0}));
  EXPECT_EQ(view.to_grid({31, 99}), (Place{24, 79}));
  EXPECT_FALSE(view.to_grid({6, 20}));   // above it
  EXPECT_FALSE(view.to_grid({7, 19}));   // left of it
  EXPECT_FALSE(view.to_grid({7, 100}));  // right of it
  EXPECT_FALSE(view.to_grid({32, 50}));  // the status line
}

}  // namespace
}  // namespace veldanor::forms
