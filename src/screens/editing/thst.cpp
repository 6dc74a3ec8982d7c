/*
 * Edits the thrust of a jet, which the catalogue lists as a separate field for each of three
 * groups of base planes. MakeValueForm creates the controls and ties every box to its field and
 * its value label, so all three values are read at each showing, whichever plane the file came
 * from. Typing in one box writes that box's field only.
 */
#include "air/catalogue.hpp"
#include "screens/editing/value_form.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{
    "thst", "THST", "Choose a Box and Type a Number (CV = Current Value)", 4, 8, 17, 63, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Label,   "Label1",    1,  0, 1, 27, {3, 4}, "This Plane is based on the:", 5},
    {ControlKind::Label,   "Label2",    3, 13, 1, 15, {3, 0}, "FS5.0 Lear/DC-9", 6},
    {ControlKind::Label,   "Label3",    6, 13, 1, 15, {3, 0}, "FS5.0a Lear", 7},
    {ControlKind::Label,   "Label4",    9, 13, 1, 15, {3, 0}, "FS5.0a DC-9", 8},
    {ControlKind::TextBox, "Text1",     2, 29, 3,  8, {3, 0}, "", 0},
    {ControlKind::TextBox, "Text2",     5, 29, 3,  8, {3, 0}, "", 1},
    {ControlKind::TextBox, "Text3",     8, 29, 3,  8, {3, 0}, "", 2},
    {ControlKind::Label,   "Label6",    5,  1, 1,  9, {3, 4}, "*Danger*", 9},
    {ControlKind::Label,   "Label7",    6,  1, 1,  9, {3, 4}, " Change", 10},
    {ControlKind::Label,   "Label8",    7,  1, 1,  9, {3, 4}, "ONE only!", 11},
    {ControlKind::Label,   "Label9",    9,  1, 1,  6, {3, 1}, "If in", 12},
    {ControlKind::Label,   "Label10",  10,  1, 1,  6, {3, 1}, "Doubt,", 13},
    {ControlKind::Label,   "Label11",  11,  1, 1,  6, {3, 1}, "Click", 14},
    {ControlKind::Label,   "Label12",  12,  1, 1,  6, {3, 1}, "RETURN", 15},
    {ControlKind::Button,  "Command1",  1, 48, 3,  8, {9, 0}, "RETURN", 3, forms::kCancel},
    {ControlKind::Button,  "Command2", 11, 48, 3,  8, {4, 0}, "EXIT", 4},
    {ControlKind::Label,   "Label13",   6, 46, 1, 12, {3, 0}, "Click RETURN", 16},
    {ControlKind::Label,   "Label14",   7, 46, 1, 12, {3, 0}, "  or EXIT ", 17},
    {ControlKind::Label,   "Label15",   8, 46, 1, 12, {3, 0}, " When Done", 18},
    {ControlKind::Label,   "Label16",   3, 38, 1,  6, {7, 4}, "", 19},
    {ControlKind::Label,   "Label17",   6, 38, 1,  6, {7, 4}, "", 20},
    {ControlKind::Label,   "Label18",   9, 38, 1,  6, {7, 4}, "", 21},
    {ControlKind::Label,   "Label20",   2, 40, 1,  2, {3, 4}, "CV", 22},
    {ControlKind::Label,   "Label21",   5, 40, 1,  2, {3, 4}, "CV", 23},
    {ControlKind::Label,   "Label22",   8, 40, 1,  2, {3, 4}, "CV", 24},
    {ControlKind::Label,   "Label24",  11, 10, 1, 18, {3, 6}, "Stock Thrust=10000", 25},
    {ControlKind::Label,   "Label5",   13,  9, 1, 36, {3, 4}, "*Numbers > 32767 Will Crash Program*", 26},
    {ControlKind::Label,   "Label19",  14,  6, 1, 41, {3, 0}, "(Thrust Numbers > 17000 Seem Not to Help)", 27},
};
// clang-format on

// The file does not tell which stock plane it was made from, so every candidate gets a row
// and the warning labels are the only guard.
constexpr ValueRow kRows[] = {
    {"Text1", "Label16", air::kThrustFs50LearDc9},
    {"Text2", "Label17", air::kThrustFs50aLear},
    {"Text3", "Label18", air::kThrustFs50aDc9},
};

}  // namespace

// There is no step that confirms or cancels an edit, because every change of a box's text that
// converts is written at once. Typing 12000 into an empty box stores 1, 12, 120, 1200 and then
// 12000. The values are signed 16-bit numbers, hence the 32767 in the warning of Label5.
std::unique_ptr<forms::Form> MakeThst(Screens& screens) {
  // The labels that receive values are Label16 to Label18. Label2 to Label4, beside the boxes,
  // hold the plane names; naming one of those in kRows would replace its caption with a number.
  return MakeValueForm(screens, kForm, kControls, kRows);
}

}  // namespace veldanor::screens
