#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{"Clrs", "CLRS", "COLOR NUMBERS", 1, 8, 6, 63, {3, 0}};

// Each number in a colour near the one it names; "2=Dark Gray" and "3=Light Gray" both in 8 and
// "10=Brown" and "11=Tan" both in 6 are meant so, not slips.
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Label, "Label1", 0, 9, 1, 12, {3, 0}, "1=Black", 0},
    {ControlKind::Label, "Label2", 1, 9, 1, 12, {3, 8}, "2=Dark Gray", 1},
    {ControlKind::Label, "Label3", 2, 9, 1, 12, {3, 8}, "3=Light Gray", 2},
    {ControlKind::Label, "Label4", 3, 9, 1, 12, {3, 15}, "4=White", 3},
    {ControlKind::Label, "Label5", 0, 26, 1, 8, {3, 4}, "5=Red", 4},
    {ControlKind::Label, "Label6", 1, 26, 1, 8, {3, 10}, "6=Green", 5},
    {ControlKind::Label, "Label7", 2, 26, 1, 8, {3, 1}, "7=Blue", 6},
    {ControlKind::Label, "Label8", 3, 26, 1, 8, {3, 12}, "8=Orange", 7},
    {ControlKind::Label, "Label9", 0, 40, 1, 12, {3, 14}, "9=Yellow", 8},
    {ControlKind::Label, "Label10", 1, 40, 1, 12, {3, 6}, "10=Brown", 9},
    {ControlKind::Label, "Label11", 2, 40, 1, 12, {3, 6}, "11=Tan", 10},
    {ControlKind::Label, "Label12", 3, 40, 1, 12, {3, 4}, "12=Brick", 11},
};

}  // namespace

// The legend has no handlers: only a colour form's RETURN takes it away.
std::unique_ptr<forms::Form> MakeClrs(Screens& /*screens*/) {
  return std::make_unique<forms::Form>(kForm, kControls);
}

}  // namespace veldanor::screens
