/*
 * Draws a composed screen as a terminal of a given size shows it, writes the result as text and
 * reads such text back. TerminalFrame fills a Frame, FormatFrame lays it out as heading, cursor,
 * glyph rows, colour rows and key, and ParseFrame relies on that same order and the same section
 * titles, so the two must change together. The remaining functions give the tests their golden
 * paths, demo files and the switch for rewriting goldens.
 */
#include "screens/frame_support.hpp"

#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "forms/viewport.hpp"
#include "text/utf8.hpp"

namespace veldanor::testing {
namespace {

// The position is the colour number held in a cell, so the order matters; at() in Describe throws
// for 16 or more.
constexpr std::array<const char*, 16> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

// Letters in the order the cells first show them, row by row.
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// This text decides which cells share a letter: an attribute left out of it would not show up as a
// difference between frames.
std::string Describe(const forms::Cell& cell) {
  std::string text =
      std::string(kColourNames.at(cell.colours.fore)) + " on " + kColourNames.at(cell.colours.back);
  if (cell.highlight) text += ", highlighted";
  if (cell.focus_frame) text += ", focus frame";
  return text;
}

std::string CursorText(const forms::Cursor& cursor, const forms::Viewport& view) {
  if (cursor.shape == forms::CursorShape::Hidden) return "hidden";
  // The cursor is held in grid coordinates, while the frame reports where the terminal shows it.
  const std::optional<forms::Place> at = view.to_terminal({cursor.row, cursor.col});
  if (!at) return "out of view";
  return "row " + std::to_string(at->row) + ", column " + std::to_string(at->col) + ", " +
         (cursor.shape == forms::CursorShape::Block ? "block" : "underline");
}

// '?' is not among kLetters, so it cannot be mistaken for a colour's letter.
const std::string kUncheckedKey = std::string(1, kUncheckedCell) + "  not compared";
const std::string kOutsideKey = "the terminal's own colours, outside the grid";

// Rows are written between bars, so that blanks at their ends stay visible and kept.
std::string Barred(std::string_view row) { return "|" + std::string(row) + "|\n"; }

std::string_view Unbarred(std::string_view line) {
  // The size test comes first because front() and back() need a character, and because a lone "|"
  // would otherwise pass as both bars.
  if (line.size() < 2 || line.front() != '|' || line.back() != '|')
    throw std::runtime_error("a frame row not between bars: " + std::string(line));
  return line.substr(1, line.size() - 2);
}

}  // namespace

Frame TerminalFrame(const forms::Screen& screen, int rows, int cols, std::string heading,
                    const UncheckedCells& unchecked) {
  const forms::Viewport view = forms::ViewportFor(rows, cols, screen.in_view());
  if (!view.fits) throw std::runtime_error("the forms do not fit that terminal");
  Frame frame;
  frame.heading = std::move(heading) + ", grid rows " + std::to_string(view.first.row) + " to " +
                  std::to_string(view.first.row + view.rows - 1);
  frame.cursor = CursorText(screen.cursor, view);
  std::map<std::string, char> letters;  // key text -> its letter
  const auto letter = [&](const std::string& key) {
    const auto [at, added] = letters.emplace(key, '\0');
    if (added) {
      // The key holds one line per letter so far, so its size is the index of the next letter: the
      // third new colour text finds size 2 and gets 'c'. A 63rd would run past the 62 letters and
      // throws.
      if (frame.key.size() >= kLetters.size()) throw std::runtime_error("too many colours");
      at->second = kLetters[frame.key.size()];
      frame.key.push_back(std::string(1, at->second) + "  " + key);
    }
    return at->second;
  };
  bool any_unchecked = false;
  for (int r = 0; r < rows; ++r) {
    std::u32string glyphs;
    std::string colours;
    for (int c = 0; c < cols; ++c) {
      const std::optional<forms::Place> grid = view.to_grid({r, c});
      if (!grid) {
        glyphs.push_back(U' ');
        colours.push_back(letter(kOutsideKey));
      } else if (unchecked && unchecked(grid->row, grid->col)) {
        // The cell is not read here, so its colours neither take a letter nor shift the letters of
        // later cells.
        glyphs.push_back(U'?');
        colours.push_back(kUncheckedCell);
        any_unchecked = true;
      } else {
        const forms::Cell& cell = screen.at(grid->row, grid->col);
        glyphs.push_back(cell.glyph);
        colours.push_back(letter(Describe(cell)));
      }
    }
    frame.glyphs.push_back(std::move(glyphs));
    frame.colours.push_back(std::move(colours));
  }
  // Added after the loops, since an earlier line here would upset the count that picks letters.
  if (any_unchecked) frame.key.push_back(kUncheckedKey);
  return frame;
}

std::string FormatFrame(const Frame& frame) {
  std::string text = frame.heading + "\ncursor: " + frame.cursor + "\nglyphs:\n";
  for (const std::u32string& row : frame.glyphs) text += Barred(text::Utf8(row));
  text += "colours:\n";
  for (const std::string& row : frame.colours) text += Barred(row);
  text += "key:\n";
  for (const std::string& line : frame.key) text += line + "\n";
  return text;
}

Frame ParseFrame(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // A final newline leaves no empty last line, and text without one still ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  constexpr std::string_view kCursor = "cursor: ";
  if (lines.size() < 3 || !lines[1].starts_with(kCursor) || lines[2] != "glyphs:")
    throw std::runtime_error("not a frame: no heading, cursor and glyphs");
  Frame frame;
  frame.heading = lines[0];
  frame.cursor = lines[1].substr(kCursor.size());
  std::size_t i = 3;
  for (; i < lines.size() && lines[i] != "colours:"; ++i)
    frame.glyphs.push_back(text::DecodeUtf8Text(Unbarred(lines[i])));
  // The increment steps over "colours:". If that title was missing, i is now past the end, the
  // loop does not run and the check below throws.
  for (++i; i < lines.size() && lines[i] != "key:"; ++i)
    frame.colours.emplace_back(Unbarred(lines[i]));
  if (i >= lines.size() || frame.colours.size() != frame.glyphs.size())
    throw std::runtime_error("not a frame: the colour map does not match the glyph rows");
  for (++i; i < lines.size(); ++i) frame.key.emplace_back(lines[i]);
  for (std::size_t r = 0; r < frame.glyphs.size(); ++r) {
    // Glyphs are counted after decoding, one per code point, so that both rows can be indexed by
    // the same column.
    if (frame.glyphs[r].size() != frame.colours[r].size())
      throw std::runtime_error("not a frame: row " + std::to_string(r) + " has " +
                               std::to_string(frame.glyphs[r].size()) + " glyphs and " +
                               std::to_string(frame.colours[r].size()) + " colour letters");
  }
  return frame;
}

std::string GoldenFramePath(std::string_view name) {
  return std::string(VELDANOR_SOURCE_DIR) + "/tests/screens/frames/" + std::string(name) + ".txt";
}

void MakeDemoFiles(const std::string& dir) {
  const std::string command = std::string("'") + VELDANOR_DEMO_TOOL + "' '" + dir + "' >/dev/null";
  // Any status but 0 throws, so a test does not go on with a directory left unfilled.
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("the demo tool could not fill " + dir);
}

bool UpdatingGoldenFrames() {
  const char* value = std::getenv("VELDANOR_UPDATE_FRAMES");
  // Just the exact value "1" counts; "true" or an empty value leaves the goldens to be compared.
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace veldanor::testing
