#include "forms/screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/code_points.hpp"
#include "text/cell.hpp"

namespace veldanor::forms {
namespace {

using namespace std::string_view_literals;

// Whatever a control hands it, a cell holds only what may be drawn in one.
TEST(Screen, CellsHoldOnlyWhatMayBeDrawnInOne) {
  const struct {
    char32_t put;
    char32_t held;
  } kCases[] = {
      {U'A', U'A'},     {U'╔', U'╔'},     {0x263A, 0x263A},    // ☺
      {0x00A0, 0x00A0}, {0x001B, 0xFFFD}, {0x009B, 0xFFFD},    // ESC, CSI
      {0x0301, 0xFFFD}, {0x200F, 0xFFFD}, {0x202E, 0xFFFD},    // accent, bidi
      {0x4E2D, 0xFFFD}, {0xFF21, 0xFFFD}, {0x1F600, 0xFFFD},   // wide
      {0x0378, 0xFFFD}, {0xD800, 0xFFFD}, {0x110000, 0xFFFD},  // unassigned, no scalar
  };
  for (const auto& c : kCases) {
    Screen screen;
    screen.put(3, 4, c.put, {});
    EXPECT_EQ(Hex(screen.at(3, 4).glyph), Hex(c.held)) << "put " << Hex(c.put);
    EXPECT_EQ(text::DrawableInCell(c.put), c.put == c.held) << Hex(c.put);
  }
}

TEST(Screen, WriteDecodesStrictlyAndKeepsToItsCells) {
  Screen screen;
  // A sequence cut short and a stray byte each take a cell of their own.
  EXPECT_EQ(screen.write(0, 0, "é\xE2\x82-\xFF€"sv, {}), 6);
  EXPECT_EQ(screen.row_text(0, 0, 7), "é\uFFFD\uFFFD-\uFFFD€ ");
  EXPECT_EQ(screen.write(1, 0, "Größe"sv, {}, false, 3), 3);
  EXPECT_EQ(screen.row_text(1, 0, 5), "Grö  ");
}

}  // namespace
}  // namespace veldanor::forms
