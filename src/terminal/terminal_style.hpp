#pragma once

// The pure part of the terminal backend's output: how a cell of the grid is drawn on a
// terminal of a given kind, and what plain lines may show. Free of curses so that the tests
// need no terminal.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/events.hpp"
#include "forms/screen.hpp"
#include "forms/text_layout.hpp"
#include "forms/viewport.hpp"
#include "text/cell.hpp"
#include "text/utf8.hpp"

namespace veldanor::terminal {

// What the terminal can show. Monochrome also stands for NO_COLOR.
enum class ColourDepth { Monochrome, Eight, Sixteen };

// Curses orders its colours black, red, green, yellow, blue, magenta, cyan, white; the text
// palette has blue and red, and cyan and brown, the other way round. Bright colours are +8 in
// both.
constexpr int CursesColour(std::uint8_t palette) {
  constexpr int kDark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kDark[palette & 7] + (palette & 8);
}

// One pair per back/fore combination of `colours` curses colours (8 or 16). Light grey on
// black, the console's own colours, is pair 0, which needs no pair of its own, so that 8
// colours fit the 64 pairs that such terminals offer.
constexpr int PairNumber(int curses_back, int curses_fore, int colours) {
  const int plain = 7;  // back 0, fore 7
  const int number = curses_back * colours + curses_fore;
  if (number == plain) return 0;
  if (number == 0) return plain;
  return number;
}

// Perceived brightness of a palette colour on the VGA, 0 to 255.
constexpr int Brightness(std::uint8_t palette) {
  constexpr int kBrightness[16] = {0,  19,  100, 119, 51,  70,  101, 170,
                                   85, 104, 185, 204, 136, 155, 236, 255};
  return kBrightness[palette & 15];
}

struct CellStyle {
  int pair = 0;  // colour pair; 0 when drawn without colour
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// With 16 colours the palette maps one to one. With 8, bold stands for the bright half: a
// bright foreground is bold on its dark colour, and a bright background behind a dark
// foreground is the two swapped, drawn bold and reversed (black on light blue, not on dark
// blue); where both are bright, the text keeps its brightness. Without colour, the two shades of
// a monochrome screen stand in: dark text on a light ground is drawn reversed, so that the
// forms stand off the screen behind them and the toolkit's swapped colours for focus and
// selection come out reversed against their surroundings; red (warnings) and bright
// foregrounds are bold; highlighted cells are underlined, since a highlight whose colours
// were not swapped (the active form's caption) would otherwise not show.
inline CellStyle StyleFor(forms::Colours colours, bool highlight, ColourDepth depth) {
  const std::uint8_t back = colours.back & 15;
  const std::uint8_t fore = colours.fore & 15;
  CellStyle style;
  switch (depth) {
    case ColourDepth::Sixteen:
      style.pair = PairNumber(CursesColour(back), CursesColour(fore), 16);
      break;
    case ColourDepth::Eight:
      if (back >= 8 && fore < 8) {
        // Bold brightens the foreground colour, which reverse then puts behind the text.
        style.pair = PairNumber(CursesColour(fore), CursesColour(back) & 7, 8);
        style.bold = true;
        style.reverse = true;
      } else {
        style.pair = PairNumber(CursesColour(back) & 7, CursesColour(fore) & 7, 8);
        style.bold = fore >= 8;
      }
      break;
    case ColourDepth::Monochrome:
      style.reverse = Brightness(back) > Brightness(fore);
      style.bold = fore >= 9 || (fore & 7) == 4;
      style.underline = highlight;
      break;
  }
  return style;
}

// A cell as drawn on a terminal whose frames are Unicode lines or not (the terminal's own
// line-drawing set, or ASCII), which knows no double lines. Only in colour with Unicode lines
// does the focused control's double frame stand out by itself, as the forms were drawn; in
// every other mode the frame is reversed against its surroundings.
inline CellStyle StyleFor(const forms::Cell& cell, ColourDepth depth, bool unicode_lines) {
  CellStyle style = StyleFor(cell.colours, cell.highlight, depth);
  const bool double_line_shows = unicode_lines && depth != ColourDepth::Monochrome;
  if (cell.focus_frame && !double_line_shows) style.reverse = !style.reverse;
  return style;
}

// The glyph that reaches the terminal. Only what may stand in a cell does (U+FFFD instead,
// whatever the cell holds). Without a UTF-8 locale only ASCII can be written, so frames become
// '+', '-' and '|', arrows and triangles '<', '>', '^', 'v', shades '#', anything else '?'.
inline char32_t DrawableGlyph(char32_t glyph, bool utf8) {
  if (!text::DrawableInCell(glyph)) return utf8 ? U'\uFFFD' : U'?';
  if (utf8 || glyph < 0x80) return glyph;
  struct StandIn {
    std::u32string_view glyphs;
    char32_t ascii;
  };
  // Lines, arrows and dots; the rest of box drawing (corners, tees, crossings) is '+'.
  static constexpr StandIn kStandIns[] = {
      {U"─━┄┅┈┉╌╍═╴╶╸╺╼╾↔", U'-'},
      {U"│┃┆┇┊┋╎╏║╵╷╹╻╽╿↕", U'|'},
      {U"╱", U'/'},
      {U"╲", U'\\'},
      {U"╳", U'X'},
      {U"←◄◀", U'<'},
      {U"→►▶", U'>'},
      {U"↑▲", U'^'},
      {U"↓▼", U'v'},
      {U"·∙•", U'.'},
      {U"\u00A0", U' '},
  };
  for (const StandIn& stand_in : kStandIns) {
    if (stand_in.glyphs.find(glyph) != std::u32string_view::npos) return stand_in.ascii;
  }
  if (glyph >= 0x2500 && glyph < 0x2580) return U'+';
  if (glyph >= 0x2580 && glyph < 0x25A0) return U'#';  // blocks and shades
  return U'?';
}

// The letter that stands for a glyph in terminfo's line-drawing set (the VT100 names that its
// acsc maps to the terminal's own characters), for terminals without UTF-8. That set has single
// lines only, so double and mixed lines take the single line of the same shape.
inline std::optional<char> AlternateSetLetter(char32_t glyph) {
  struct Letter {
    std::u32string_view glyphs;
    char letter;
  };
  static constexpr Letter kLetters[] = {
      {U"─═", 'q'},   {U"│║", 'x'},   {U"┌╔╒╓", 'l'}, {U"┐╗╕╖", 'k'}, {U"└╚╘╙", 'm'},
      {U"┘╝╛╜", 'j'}, {U"├╠╞╟", 't'}, {U"┤╣╡╢", 'u'}, {U"┬╦╤╥", 'w'}, {U"┴╩╧╨", 'v'},
      {U"┼╬╪╫", 'n'}, {U"↑", '-'},    {U"↓", '.'},    {U"←", ','},    {U"→", '+'},
      {U"█", '0'},    {U"░▒▓", 'a'},  {U"♦", '`'},    {U"°", 'f'},    {U"±", 'g'},
      {U"≤", 'y'},    {U"≥", 'z'},    {U"π", '{'},    {U"£", '}'},    {U"·∙", '~'},
  };
  for (const Letter& entry : kLetters) {
    if (entry.glyphs.find(glyph) != std::u32string_view::npos) return entry.letter;
  }
  return std::nullopt;
}

// A line of plain text written to the terminal outside the forms: no control character gets
// through, invalid UTF-8 included, and without a UTF-8 locale nothing but ASCII.
inline std::string PlainLine(std::string_view utf8, bool utf8_terminal) {
  std::string out;
  const std::string replacement = utf8_terminal ? "\uFFFD" : "?";
  for (std::size_t i = 0; i < utf8.size();) {
    const text::Decoded d = text::DecodeUtf8(utf8, i);
    if (d.length == 0) {
      out += replacement;
      ++i;
      continue;
    }
    if (text::IsControl(d.cp) || (!utf8_terminal && d.cp >= 0x80)) {
      out += replacement;
    } else {
      out.append(utf8.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

// What a terminal smaller than the grid shows instead of the forms, in rows of at most `cols`
// characters. Keys do nothing while it shows, so it says how to leave.
inline std::vector<std::string> SizeNotice(int cols, int rows) {
  const std::string sentences[] = {
      "Please make the terminal at least " + std::to_string(forms::kMinimumCols) + " x " +
          std::to_string(forms::kMinimumRows) + " (now " + std::to_string(cols) + " x " +
          std::to_string(rows) + ")",
      "Ctrl+C ends the program",
  };
  std::vector<std::string> notice;
  for (const std::string& sentence : sentences) {
    for (const forms::LineSpan& span :
         forms::LayoutLines(sentence, std::max(cols, 1), false, true)) {
      std::string_view line = std::string_view(sentence).substr(span.start, span.end - span.start);
      while (line.starts_with(' ')) line.remove_prefix(1);
      while (line.ends_with(' ')) line.remove_suffix(1);
      if (!line.empty()) notice.emplace_back(line);
    }
  }
  return notice;
}

// Why the forms cannot be shown on the terminal type that TERM names, if they cannot, from
// setupterm's answer: `described` when it found a usable description, otherwise its status
// (1 a hardcopy terminal, 0 a type unknown or too generic, -1 no terminfo database);
// `addresses_cursor` when the description can move the cursor anywhere (cup). The name is
// reduced to printable ASCII, since the message goes to the terminal.
inline std::optional<std::string> TerminalTypeRefusal(const char* term, bool described, int status,
                                                      bool addresses_cursor) {
  if (term == nullptr || term[0] == '\0') return "the terminal type is not set (TERM)";
  std::string name;
  for (const char* p = term; *p != '\0'; ++p) name += *p >= 0x20 && *p < 0x7F ? *p : '?';
  if (!described && status != 1) return "unknown terminal type '" + name + "'";
  if (!described || !addresses_cursor)
    return "the terminal type '" + name + "' cannot show a full-screen program";
  return std::nullopt;
}

}  // namespace veldanor::terminal
