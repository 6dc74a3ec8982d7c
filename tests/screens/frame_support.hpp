#pragma once

// Whole frames as a terminal of a given size shows them, in a text form that a person can read
// and a test can compare: the glyph rows, a map of one letter a cell for its colours, the key
// of those letters, and the cursor. Golden frames are kept in tests/screens/frames/ and written
// anew only on purpose (VELDANOR_UPDATE_FRAMES=1), never by a plain test run.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/screen.hpp"

namespace veldanor::testing {

struct Frame {
  std::string heading;                 // what the frame shows, at which size
  std::string cursor;                  // "row R, column C, underline", "hidden", ...
  std::vector<std::u32string> glyphs;  // one row a terminal row, every cell
  std::vector<std::string> colours;    // a letter a cell from the key; '?' not compared
  std::vector<std::string> key;        // "a  black on cyan", in the letters' order
};

inline constexpr char kUncheckedCell = '?';

// Grid cells whose contents are not compared, by grid row and column.
using UncheckedCells = std::function<bool(int row, int col)>;

// The frame that a terminal of rows x cols shows of the grid, placed by the viewport.
Frame TerminalFrame(const forms::Screen& screen, int rows, int cols, std::string heading,
                    const UncheckedCells& unchecked = nullptr);

std::string FormatFrame(const Frame& frame);
// Throws std::runtime_error when the text is not a frame.
Frame ParseFrame(std::string_view text);

// The path of a golden frame in the source tree: tests/screens/frames/<name>.txt.
std::string GoldenFramePath(std::string_view name);
// Fills the directory with the demo files of veldanor_make_demo, which the README's screens
// show too.
void MakeDemoFiles(const std::string& dir);
// Whether the goldens are to be written anew from what the program draws (the environment
// variable VELDANOR_UPDATE_FRAMES is set to 1).
bool UpdatingGoldenFrames();

}  // namespace veldanor::testing
