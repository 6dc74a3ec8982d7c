/*
 * Edits the roll, pitch and yaw rates of the open file. Three constant tables describe the window,
 * its controls and the link from each box to its value label and catalogue field; MakeValueForm
 * turns them into a working form. Numbers are read at every showing and written as they are typed,
 * so RETURN and EXIT have nothing left to save.
 */
#include "air/catalogue.hpp"
#include "screens/editing/value_form.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{
    "Manu", "MANU", "Choose a Box and Type a Number (CV = Current Value)", 4, 8, 17, 63, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Button,  "Command1",  1, 46, 3,  8, {9, 0}, "RETURN", 3, forms::kCancel},
    {ControlKind::Button,  "Command2", 11, 46, 3,  8, {4, 0}, "EXIT", 4},
    {ControlKind::TextBox, "Text1",     3, 24, 3,  7, {3, 0}, "", 0},
    {ControlKind::TextBox, "Text2",     7, 24, 3,  7, {3, 0}, "", 1},
    {ControlKind::TextBox, "Text3",    11, 24, 3,  7, {3, 0}, "", 2},
    {ControlKind::Label,   "Label1",    6, 44, 1, 12, {3, 0}, "Click RETURN", 5},
    {ControlKind::Label,   "Label2",    7, 44, 1, 12, {3, 0}, "  or EXIT", 6},
    {ControlKind::Label,   "Label3",    8, 44, 1, 12, {3, 0}, " When Done", 7},
    {ControlKind::Label,   "Label4",    1,  1, 1, 44, {3, 4}, "Typical Value=6000, Increasing Quickens Rate", 8},
    {ControlKind::Label,   "Label5",    4,  9, 1, 12, {3, 0}, " Roll Rate", 9},
    {ControlKind::Label,   "Label6",    8,  9, 1, 12, {3, 0}, " Pitch Rate", 10},
    {ControlKind::Label,   "Label7",   12,  9, 1, 12, {3, 0}, " Yaw Rate", 11},
    {ControlKind::Label,   "Label8",    4, 32, 1,  6, {7, 4}, "", 12},
    {ControlKind::Label,   "Label9",    8, 32, 1,  6, {7, 4}, "", 13},
    {ControlKind::Label,   "Label10",  12, 32, 1,  6, {7, 4}, "", 14},
    {ControlKind::Label,   "Label11",   3, 34, 1,  2, {3, 4}, "CV", 15},
    {ControlKind::Label,   "Label12",   7, 34, 1,  2, {3, 4}, "CV", 16},
    {ControlKind::Label,   "Label13",  11, 34, 1,  2, {3, 4}, "CV", 17},
};
// clang-format on

constexpr ValueRow kRows[] = {
    {"Text1", "Label8", air::kRollRate},
    {"Text2", "Label9", air::kPitchRate},
    {"Text3", "Label10", air::kYawRate},
};

}  // namespace

// The tables are joined by control name alone. Command1 must be the RETURN button and Command2 the
// EXIT button, since the default exit name is used, and each name in kRows must be in kControls:
// Text1 fills Label8, not the caption Label5 beside it.
std::unique_ptr<forms::Form> MakeManu(Screens& screens) {
  return MakeValueForm(screens, kForm, kControls, kRows);
}

}  // namespace veldanor::screens
