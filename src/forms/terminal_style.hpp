#pragma once

// The pure part of the terminal backend: how a cell of the grid is drawn on a terminal of a
// given kind, which typed characters are keys, and how an SGR mouse report reads. Free of
// curses so that the tests need no terminal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/events.hpp"
#include "forms/screen.hpp"

namespace veldanor::forms {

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

// With 16 colours the palette maps one to one. With 8, a bright foreground becomes bold on
// the dark colour and a bright background the dark colour. Without colour, the two shades of
// a monochrome screen stand in: dark text on a light ground is drawn reversed, so that the
// forms stand off the screen behind them and the toolkit's swapped colours for focus and
// selection come out reversed against their surroundings; red (warnings) and bright
// foregrounds are bold; highlighted cells are underlined, since a highlight whose colours
// were not swapped (the active form's caption) would otherwise not show.
inline CellStyle StyleFor(Colours colours, bool highlight, ColourDepth depth) {
  const std::uint8_t back = colours.back & 15;
  const std::uint8_t fore = colours.fore & 15;
  CellStyle style;
  switch (depth) {
    case ColourDepth::Sixteen:
      style.pair = PairNumber(CursesColour(back), CursesColour(fore), 16);
      break;
    case ColourDepth::Eight:
      style.pair = PairNumber(CursesColour(back) & 7, CursesColour(fore) & 7, 8);
      style.bold = fore >= 8;
      break;
    case ColourDepth::Monochrome:
      style.reverse = Brightness(back) > Brightness(fore);
      style.bold = fore >= 9 || (fore & 7) == 4;
      style.underline = highlight;
      break;
  }
  return style;
}

constexpr bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

// The glyph that reaches the terminal. Controls never do (U+FFFD instead, whatever the cell
// holds). Without a UTF-8 locale only ASCII can be written, so frames become '+', '-' and
// '|', arrows and triangles '<', '>', '^', 'v', shades '#', anything else '?'.
inline char32_t DrawableGlyph(char32_t glyph, bool utf8) {
  const bool invalid = glyph > 0x10FFFF || (glyph >= 0xD800 && glyph < 0xE000);
  if (IsControl(glyph) || invalid) return utf8 ? U'\uFFFD' : U'?';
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

// A character that get_wch delivered as text: the keys that arrive as control characters,
// or a printable character; other controls are no key at all.
inline std::optional<KeyEvent> CharacterKey(char32_t ch) {
  switch (ch) {
    case U'\r':
    case U'\n':
      return Press(Key::Enter);
    case U'\t':
      return Press(Key::Tab);
    case 0x1B:
      return Press(Key::Escape);
    case 0x08:
    case 0x7F:
      return Press(Key::Backspace);
    case 0x19:
      return Press(Key::Redo);
    case 0x1A:  // Ctrl+Z, where the terminal's ISIG does not make it SIGTSTP
      return Press(Key::Undo);
    default:
      break;
  }
  if (IsControl(ch) || ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) return std::nullopt;
  return Type(ch);
}

// An SGR (1006) mouse report after its "\033[<": "button;column;row" and 'M' for a press or
// motion, 'm' for a release. Columns and rows count from 1 there; here from 0.
struct SgrMouse {
  int button = 0;  // low two bits: 0 left, 1 middle, 2 right; +4 shift, +8 meta, +16 control,
                   // +32 motion, +64 wheel
  int row = 0;
  int col = 0;
  bool release = false;
  bool left_press() const { return !release && (button & ~(4 | 8 | 16)) == 0; }
  friend bool operator==(const SgrMouse&, const SgrMouse&) = default;
};

inline std::optional<SgrMouse> ParseSgrMouse(std::string_view report) {
  int numbers[3] = {0, 0, 0};
  int count = 0;
  bool digits = false;
  for (std::size_t i = 0; i < report.size(); ++i) {
    const char ch = report[i];
    if (ch >= '0' && ch <= '9') {
      if (count >= 3 || numbers[count] > 100000) return std::nullopt;
      numbers[count] = numbers[count] * 10 + (ch - '0');
      digits = true;
    } else if (ch == ';') {
      if (!digits || ++count >= 3) return std::nullopt;
      digits = false;
    } else if ((ch == 'M' || ch == 'm') && i + 1 == report.size()) {
      if (!digits || count != 2 || numbers[1] < 1 || numbers[2] < 1) return std::nullopt;
      return SgrMouse{numbers[0], numbers[2] - 1, numbers[1] - 1, ch == 'm'};
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // the final letter never came
}

// A line of plain text written to the terminal outside the forms: no control character gets
// through, invalid UTF-8 included, and without a UTF-8 locale nothing but ASCII.
inline std::string PlainLine(std::string_view utf8, bool utf8_terminal) {
  std::string out;
  const std::string replacement = utf8_terminal ? "\uFFFD" : "?";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are invalid too.
    if (valid && ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp < 0xE000))) {
      valid = false;
    }
    if (!valid) {
      out += replacement;
      ++i;
      continue;
    }
    if (IsControl(cp) || (!utf8_terminal && cp >= 0x80)) {
      out += replacement;
    } else {
      out.append(utf8.substr(i, static_cast<std::size_t>(length)));
    }
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// What a terminal smaller than the grid shows instead of the forms.
inline std::string SizeNotice(int cols, int rows) {
  return "Please make the terminal at least " + std::to_string(kScreenCols) + " x " +
         std::to_string(kScreenRows) + " (now " + std::to_string(cols) + " x " +
         std::to_string(rows) + ")";
}

}  // namespace veldanor::forms
