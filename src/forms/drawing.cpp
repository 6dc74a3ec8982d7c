/*
 * Draws frames and centred text into the grid by way of Screen::put and Screen::write, so the clip
 * in force at the time limits all of it.
 */
#include "forms/drawing.hpp"

#include <algorithm>
#include <cstdint>

#include "text/utf8.hpp"

namespace veldanor::forms {

namespace {

// Both tables keep one order, top left, horizontal, top right, vertical, bottom left, bottom
// right, because DrawFrame picks from either by the same index.
constexpr char32_t kSingleFrame[] = {U'┌', U'─', U'┐', U'│', U'└', U'┘'};
constexpr char32_t kDoubleFrame[] = {U'╔', U'═', U'╗', U'║', U'╚', U'╝'};

}  // namespace

void DrawFrame(Screen& screen, int top, int left, int height, int width, Colours colours,
               bool double_lines) {
  const char32_t* f = double_lines ? kDoubleFrame : kSingleFrame;
  int bottom = top + height - 1, right = left + width - 1;
  for (int c = left + 1; c < right; ++c) {
    screen.put(top, c, f[1], colours);
    screen.put(bottom, c, f[1], colours);
  }
  for (int r = top + 1; r < bottom; ++r) {
    screen.put(r, left, f[3], colours);
    screen.put(r, right, f[3], colours);
  }
  screen.put(top, left, f[0], colours);
  screen.put(top, right, f[2], colours);
  screen.put(bottom, left, f[4], colours);
  screen.put(bottom, right, f[5], colours);
}

void DrawControlFrame(Screen& screen, int top, int left, int height, int width, Colours colours,
                      bool focused) {
  DrawFrame(screen, top, left, height, width, colours, focused);
  // The mark must follow the frame, since each put replaces the whole cell.
  if (focused) screen.mark_focus_frame(top, left, height, width);
}

Colours Swapped(Colours c) { return Colours{c.fore, c.back}; }

void WriteCentred(Screen& screen, int row, int left, int room, std::string_view text,
                  Colours colours, bool highlight) {
  // Counts characters, not bytes. In a room of 10, a text of 3 starts 3 cells in and leaves 4
  // after it; a text longer than the room starts at `left`.
  const int length = std::min(static_cast<int>(text::DecodeUtf8Text(text).size()), room);
  screen.write(row, left + (room - length) / 2, text, colours, highlight, length);
}

}  // namespace veldanor::forms
