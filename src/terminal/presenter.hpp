#pragma once

// Which cells of a frame go to the terminal, decided from the frame before it: no curses here,
// so that every case can be tried headless. Curses only writes what the plan says.

#include <vector>

#include "forms/screen.hpp"
#include "forms/status_line.hpp"
#include "forms/viewport.hpp"

namespace veldanor::terminal {

// What the terminal shows of the forms, as the last plan left it.
struct ShownFrame {
  forms::Screen screen;
  // Where it stands, and so where a mouse report's cell lies on the grid; it stays that of the
  // last frame of the forms while the size notice shows.
  forms::Viewport view;
  std::vector<forms::EdgeMark> marks;  // drawn on its edges
  int message_row = -1;                // the terminal row a message covered; -1 for none
  // What the terminal shows is not known (nothing drawn yet, the size notice, a resize, lines
  // shown outside the forms): every cell goes again.
  bool stale = true;
};

struct CellWrite {
  forms::Place at;  // on the terminal
  forms::Cell cell;
  friend bool operator==(const CellWrite&, const CellWrite&) = default;
};

struct FramePlan {
  // Too small for the forms: the size notice shows instead, and nothing of the forms.
  bool size_notice = false;
  // The grid moved or is cut differently: the terminal's own screen is cleared before the
  // frame, since curses would otherwise shift what it shows by scrolling it, and the cells the
  // grid left are the terminal's own again.
  bool clear_terminal = false;
  // Everything is drawn anew on a blank window: every cell of the view is in `cells`.
  bool repaint = false;
  // In the order they are written; the edge marks and the status row come after the grid,
  // every frame, and curses sends only those that differ from what the terminal shows.
  std::vector<CellWrite> cells;
  ShownFrame next;  // to keep for the next frame
};

// The plan for `screen` with `status`, drawn where `view` puts it, after `last`.
FramePlan PlanFrame(const ShownFrame& last, const forms::Screen& screen,
                    const forms::StatusLine& status, const forms::Viewport& view);

}  // namespace veldanor::terminal
