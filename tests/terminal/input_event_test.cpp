/*
 * Checks how FormsEvent turns one decoded terminal input into an event for the forms, or into
 * nothing. Each row of a table gives a terminal size, an input and the wanted event; the test
 * works out the viewport the forms were last drawn with, passes it along with the size and
 * compares the result. A separate test gives a viewport and a terminal size that disagree, to show
 * which of them places a press.
 */
#include "terminal/input_event.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veldanor::terminal {
namespace {

TerminalInput KeyInput(forms::KeyEvent key) { return {TerminalInput::Kind::Key, key, {}}; }

// The row and column are cells of the terminal counted from 0, not of the grid: on 100 x 30, row 2
// + 5 and column 10 + 7 are wanted back as 5 and 7. The button is the raw code of the report,
// modifiers included, so 4 is the left button with Shift.
TerminalInput MouseInput(int button, int row, int col, bool release = false) {
  TerminalInput input{TerminalInput::Kind::Mouse};
  input.mouse = MouseReport{button, row, col, release};
  return input;
}

// The wanted event: its type and grid place; nullopt for nothing.
struct Wanted {
  InputEvent::Type type;
  int row = 0;
  int col = 0;
  // Below 0 for the wheel turned up, above 0 for down. It is compared for presses too, so a press
  // must leave it at 0.
  int notches = 0;
};

struct MappingCase {
  std::string name;
  int rows;
  int cols;
  TerminalInput input;
  // An empty value means that the input must give no event, which differs from an event at 0, 0.
  std::optional<Wanted> wanted;
};

void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

class FormsEventTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(FormsEventTest, MapsTheInput) {
  const MappingCase& c = GetParam();
  // While the terminal is too small the view stays that of the last frame of the forms, here
  // one drawn at 80 x 25.
  const forms::Viewport drawn =
      forms::FormsFit(c.rows, c.cols)
          ? forms::ViewportFor(c.rows, c.cols, forms::InView{})
          : forms::ViewportFor(forms::kScreenRows, forms::kScreenCols, forms::InView{});
  const std::optional<InputEvent> event = FormsEvent(c.input, drawn, c.rows, c.cols);
  if (!c.wanted) {
    // The type is read only when the check fails, and then the event does hold a value.
    EXPECT_FALSE(event) << static_cast<int>(event->type);
    return;
  }
  // Ends the test here when there is no event, since the lines below look inside it.
  ASSERT_TRUE(event);
  EXPECT_EQ(event->type, c.wanted->type);
  // A key has no place on the grid, so it is compared with the input's own key and character
  // instead.
  if (event->type == InputEvent::Type::Key) {
    EXPECT_EQ(event->key.key, c.input.key.key);
    EXPECT_EQ(event->key.ch, c.input.key.ch);
    return;
  }
  EXPECT_EQ(event->row, c.wanted->row);
  EXPECT_EQ(event->col, c.wanted->col);
  EXPECT_EQ(event->notches, c.wanted->notches);
}

using T = InputEvent::Type;

// On 100 x 30 the grid is centred: its top left cell is at row 2, column 10.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FormsEventTest,
    ::testing::Values(
        MappingCase{"Character", 25, 80, KeyInput(forms::Type(U'7')), Wanted{T::Key}},
        MappingCase{"Tab", 25, 80, KeyInput(forms::Press(forms::Key::Tab)), Wanted{T::Key}},
        MappingCase{"OtherKey", 25, 80, {TerminalInput::Kind::OtherKey}, std::nullopt},
        MappingCase{"LeftPress", 25, 80, MouseInput(0, 5, 7), Wanted{T::MousePress, 5, 7}},
        MappingCase{"LeftPressWithShift", 25, 80, MouseInput(4, 5, 7), Wanted{T::MousePress, 5, 7}},
        MappingCase{"LeftPressOnACentredGrid", 30, 100, MouseInput(0, 2 + 5, 10 + 7),
                    Wanted{T::MousePress, 5, 7}},
        MappingCase{"LeftPressBesideTheGrid", 30, 100, MouseInput(0, 7, 5), std::nullopt},
        MappingCase{"LeftPressOnTheStatusLine", 30, 100, MouseInput(0, 27, 20), std::nullopt},
        MappingCase{"MiddlePress", 25, 80, MouseInput(1, 5, 7), std::nullopt},
        MappingCase{"RightPress", 25, 80, MouseInput(2, 5, 7), std::nullopt},
        MappingCase{"LeftRelease", 25, 80, MouseInput(0, 5, 7, true), std::nullopt},
        MappingCase{"ReleaseInTheOldEncoding", 25, 80, MouseInput(3, 5, 7), std::nullopt},
        MappingCase{"MotionWithTheLeftButton", 25, 80, MouseInput(32, 5, 7), std::nullopt},
        MappingCase{"ButtonBeyondTheFifth", 25, 80, MouseInput(128, 5, 7), std::nullopt},
        MappingCase{"WheelUp", 25, 80, MouseInput(64, 5, 7), Wanted{T::Wheel, 5, 7, -1}},
        MappingCase{"WheelDown", 30, 100, MouseInput(65, 2 + 5, 10 + 7), Wanted{T::Wheel, 5, 7, 1}},
        MappingCase{"WheelBesideTheGrid", 30, 100, MouseInput(65, 7, 95), std::nullopt},
        MappingCase{"KeyWhileTooSmall", 11, 80, KeyInput(forms::Type(U'7')), std::nullopt},
        MappingCase{"EnterWhileTooNarrow", 25, 39, KeyInput(forms::Press(forms::Key::Enter)),
                    std::nullopt},
        MappingCase{"LeftPressWhileTooSmall", 11, 80, MouseInput(0, 5, 7), std::nullopt},
        MappingCase{"SmallestTerminal", forms::kMinimumRows, forms::kMinimumCols,
                    KeyInput(forms::Type(U'7')), Wanted{T::Key}}),
    [](const ::testing::TestParamInfo<MappingCase>& test) { return test.param.name; });

// A press lands where the last frame was drawn, not where a frame for the terminal's size now
// would go: the two differ between a resize and the next frame.
TEST(FormsEvent, PlacesAPressOnTheGridAsDrawn) {
  const forms::Viewport drawn = forms::ViewportFor(25, 80, forms::InView{});
  // A grid centred on 100 x 30 would begin at column 10 and leave column 4 outside it; the 80 x 25
  // frame begins at 0, 0, so the press keeps its place.
  const std::optional<InputEvent> event = FormsEvent(MouseInput(0, 3, 4), drawn, 30, 100);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->row, 3);
  EXPECT_EQ(event->col, 4);
}

}  // namespace
}  // namespace veldanor::terminal
