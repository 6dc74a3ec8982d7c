// Every form of the program in front on terminals from 40 x 12 to 300 x 100, with the focus on
// each of its controls in turn: the focused control and the cursor stay in view, nothing is
// drawn outside the terminal, and the edges are marked where the form goes on. On 80 x 24, which
// shows 24 of the grid's 25 rows, the whole form and all its controls stay in view; a form as
// high as the screen loses only its bottom frame line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "forms/viewport.hpp"
#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using screens::FormId;
using testing::Session;

bool RowShown(const forms::Viewport& view, int row) {
  return view.to_terminal({row, view.first.col}).has_value();
}

TEST(ShortTerminal, KeepsEveryFormInFrontAndItsFocusInView) {
  for (int id = 0; id < screens::kFormCount; ++id) {
    Session s;
    s.show(static_cast<FormId>(id));
    const forms::Form& form = *s.active();
    SCOPED_TRACE(form.name());
    ASSERT_EQ(&form, &s.form(static_cast<FormId>(id)));
    const forms::Screen screen = s.compose();
    const forms::Viewport view = forms::ViewportFor(24, 80, screen.in_view());
    ASSERT_TRUE(view.fits);
    ASSERT_EQ(view.rows, 24);
    ASSERT_EQ(view.cols, 80);

    const int last = form.row + form.height - 1;
    const bool full_height = form.row == 0 && form.height == forms::kScreenRows;
    for (int row = form.row; row <= last; ++row) {
      if (full_height && row == last) {
        EXPECT_FALSE(RowShown(view, row)) << "the bottom frame line of a full-height form";
      } else {
        EXPECT_TRUE(RowShown(view, row)) << "row " << row;
      }
    }
    for (const auto& control : form.controls()) {
      if (!control->can_take_focus()) continue;
      const int top = form.row + 1 + control->row;
      for (int row = top; row < top + control->height; ++row)
        EXPECT_TRUE(RowShown(view, row)) << control->name() << " at row " << row;
    }
    if (screen.cursor.shape != forms::CursorShape::Hidden) {
      EXPECT_TRUE(view.to_terminal({screen.cursor.row, screen.cursor.col})) << "the cursor";
    }
  }
}

struct Size {
  int cols, rows;
};

// The sizes people have and the edges: the smallest, a split pane, tmux in a default window,
// one short in either direction, wide and low, narrow and tall, and far larger than the grid.
constexpr Size kSizes[] = {{40, 12}, {41, 13}, {40, 100}, {300, 12}, {50, 15},  {60, 20},  {79, 25},
                           {80, 23}, {80, 24}, {80, 25},  {100, 15}, {120, 40}, {300, 100}};

std::string SizeName(const Size& size) {
  return std::to_string(size.cols) + " x " + std::to_string(size.rows);
}

// Whether the whole rectangle of the grid is drawn.
bool AreaShown(const forms::Viewport& view, const forms::Area& area) {
  return view.to_terminal({area.row, area.col}) &&
         view.to_terminal({area.row + area.height - 1, area.col + area.width - 1});
}

void ExpectAFrameSound(const forms::Viewport& view, const forms::Screen& screen, const Size& size) {
  const forms::InView keep = screen.in_view();
  ASSERT_TRUE(view.fits);
  // Nothing outside the terminal: the grid's corners as drawn lie on it.
  const forms::Place top_left = *view.to_terminal(view.first);
  const forms::Place bottom_right =
      *view.to_terminal({view.first.row + view.rows - 1, view.first.col + view.cols - 1});
  EXPECT_GE(top_left.row, 0);
  EXPECT_GE(top_left.col, 0);
  EXPECT_LT(bottom_right.row, size.rows);
  EXPECT_LT(bottom_right.col, size.cols);
  EXPECT_LT(view.status_row, size.rows);
  EXPECT_LT(view.message_row(), size.rows);
  // The focused control whole where it fits, else the part of it that the view holds.
  if (keep.focus) {
    const forms::Area& focus = *keep.focus;
    if (focus.height <= size.rows && focus.width <= size.cols) {
      EXPECT_TRUE(AreaShown(view, focus)) << "the focused control";
    } else {
      EXPECT_TRUE(
          view.to_terminal({std::clamp(view.first.row, focus.row, focus.row + focus.height - 1),
                            std::clamp(view.first.col, focus.col, focus.col + focus.width - 1)}))
          << "a part of the focused control";
    }
  }
  if (keep.cursor.shape != forms::CursorShape::Hidden) {
    EXPECT_TRUE(view.to_terminal({keep.cursor.row, keep.cursor.col})) << "the cursor";
  }
  // The form whole where it fits, and marks exactly where it goes on beyond the view.
  const forms::Area& form = keep.form;
  if (form.height <= size.rows && form.width <= size.cols) {
    EXPECT_TRUE(AreaShown(view, form)) << "the form";
  }
  const forms::Area inside{form.row + 1, form.col + 1, form.height - 2, form.width - 2};
  const bool cut = !AreaShown(view, inside);
  EXPECT_EQ(!view.edge_marks().empty(), cut)
      << "marks where more than the form's frame is cut off, and only there";
  for (const forms::EdgeMark& mark : view.edge_marks()) {
    EXPECT_TRUE(view.to_terminal(mark.grid)) << "a mark outside the view";
    EXPECT_GE(mark.grid.row, form.row);
    EXPECT_LT(mark.grid.row, form.row + form.height);
    EXPECT_GE(mark.grid.col, form.col);
    EXPECT_LT(mark.grid.col, form.col + form.width);
  }
}

TEST(AnyTerminal, KeepsTheFocusedControlAndTheCursorOfEveryFormInView) {
  for (int id = 0; id < screens::kFormCount; ++id) {
    Session s;
    s.show(static_cast<FormId>(id));
    forms::Form& form = *s.active();
    ASSERT_EQ(&form, &s.form(static_cast<FormId>(id)));
    for (const Size& size : kSizes) {
      SCOPED_TRACE(form.name() + " on " + SizeName(size));
      // The focus moves from control to control as Tab would move it, each view made from the
      // one before, as the terminal makes it.
      const forms::Screen shown = s.compose();
      forms::Viewport view = forms::ViewportFor(size.rows, size.cols, shown.in_view());
      ExpectAFrameSound(view, shown, size);  // as shown, also where no control takes the focus
      for (const auto& control : form.controls()) {
        if (!control->can_take_focus()) continue;
        SCOPED_TRACE(control->name());
        form.focus(*control);
        const forms::Screen screen = s.compose();
        const forms::Viewport next =
            forms::ViewportFor(size.rows, size.cols, screen.in_view(), view);
        ExpectAFrameSound(next, screen, size);
        // A terminal that holds the grid shows all of it, as it always did.
        if (size.rows >= forms::kScreenRows && size.cols >= forms::kScreenCols) {
          EXPECT_EQ(next.first, (forms::Place{0, 0}));
          EXPECT_EQ(next.rows, forms::kScreenRows);
          EXPECT_EQ(next.cols, forms::kScreenCols);
        }
        // And a fresh view of the same frame is as sound.
        ExpectAFrameSound(forms::ViewportFor(size.rows, size.cols, screen.in_view()), screen, size);
        view = next;
      }
    }
  }
}

// Moving along a description, whose box is wider than the smallest terminal: the view holds
// the cursor at every key and moves only at the keys that would take the cursor out of it.
TEST(AnyTerminal, TheViewStandsStillWhileTheCursorMovesWithinIt) {
  Session s;
  s.show(FormId::ce50);
  forms::Form& form = *s.active();
  form.focus(form.text_box("Text1"));
  forms::Viewport view = forms::ViewportFor(12, 40, s.compose().in_view());
  int keys = 0, moves = 0;
  for (const forms::Key key : {forms::Key::Right, forms::Key::Down, forms::Key::Left}) {
    for (int i = 0; i < 60; ++i, ++keys) {
      s.press(key);
      const forms::Screen screen = s.compose();
      const forms::Viewport next = forms::ViewportFor(12, 40, screen.in_view(), view);
      ASSERT_TRUE(next.to_terminal({screen.cursor.row, screen.cursor.col})) << "key " << keys;
      if (!next.same_place(view)) {
        ++moves;
        EXPECT_FALSE(view.to_terminal({screen.cursor.row, screen.cursor.col}))
            << "moved at key " << keys << " with the cursor in view";
      }
      view = next;
    }
  }
  EXPECT_GT(moves, 0) << "the cursor never left the first view";
}

}  // namespace
}  // namespace veldanor
