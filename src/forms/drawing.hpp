#pragma once

#include <string_view>

#include "forms/screen.hpp"

namespace veldanor::forms {

// The pieces of drawing that the controls and the forms share, into the cell grid.

// A frame of single or double lines around the rectangle, its inside left as it is.
void DrawFrame(Screen& screen, int top, int left, int height, int width, Colours colours,
               bool double_lines);
// A control's frame: the focused control's is double, and marked for terminals that draw
// both alike.
void DrawControlFrame(Screen& screen, int top, int left, int height, int width, Colours colours,
                      bool focused);

Colours Swapped(Colours colours);

// Puts UTF-8 text in the middle of `room` cells from `left`, cut to fit.
void WriteCentred(Screen& screen, int row, int left, int room, std::string_view text,
                  Colours colours, bool highlight);

}  // namespace veldanor::forms
