// Every form of the program in front on a terminal of 80 x 24, which shows 24 of the grid's 25
// rows: the form and every control that can take the focus, the cursor included, stay in view;
// a form as high as the screen loses only its bottom frame line.

#include <gtest/gtest.h>

#include <string>

#include "forms/viewport.hpp"
#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using screens::FormId;
using testing::Session;

bool RowShown(const forms::Viewport& view, int row) {
  return view.to_terminal({row, 0}).has_value();
}

TEST(ShortTerminal, KeepsEveryFormInFrontAndItsFocusInView) {
  for (int id = 0; id < screens::kFormCount; ++id) {
    Session s;
    s.show(static_cast<FormId>(id));
    const forms::Form& form = *s.active();
    SCOPED_TRACE(form.name());
    ASSERT_EQ(&form, &s.form(static_cast<FormId>(id)));
    const forms::Screen screen = s.compose();
    const forms::Viewport view = forms::ViewportFor(24, 80, screen.keep_first, screen.keep_last);
    ASSERT_TRUE(view.fits);
    ASSERT_EQ(view.rows, 24);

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

}  // namespace
}  // namespace veldanor
