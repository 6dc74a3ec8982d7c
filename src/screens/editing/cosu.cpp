/*
 * Builds the form that edits the drag of flaps, spoiler and gear and the lift of the flaps.
 * kControls sets what stands where, kRows joins each box to its current-value label and its
 * catalogue field, and MakeValueForm turns the two tables into a working form. The joining goes by
 * control name, so the order of the controls in their table has no bearing on which field a box
 * writes.
 */
#include "air/catalogue.hpp"
#include "screens/editing/value_form.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

// Boxes are 3 rows high and start 4 apart, at rows 0, 4, 8 and 12, so a blank row parts them. The
// last one ends on row 14, the bottom one of the 15 that a 17-row form has inside its frame.
constexpr forms::FormSpec kForm{
    "Cosu", "COSU", "Choose a Box and Type a Number (CV = Current Value)", 4, 8, 17, 63, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::TextBox, "Text1",     0, 25, 3,  7, {3, 0}, "", 0},
    {ControlKind::TextBox, "Text2",     4, 25, 3,  7, {3, 0}, "", 1},
    {ControlKind::TextBox, "Text3",     8, 25, 3,  7, {3, 0}, "", 2},
    {ControlKind::TextBox, "Text4",    12, 25, 3,  7, {3, 0}, "", 3},
    {ControlKind::Button,  "Command1",  1, 46, 3,  8, {9, 0}, "RETURN", 4, forms::kCancel},
    {ControlKind::Button,  "Command2", 11, 46, 3,  8, {4, 0}, "EXIT", 5},
    {ControlKind::Label,   "Label1",    6, 44, 1, 12, {3, 0}, "Click RETURN", 6},
    {ControlKind::Label,   "Label2",    7, 44, 1, 12, {3, 0}, "  or EXIT", 7},
    {ControlKind::Label,   "Label3",    8, 44, 1, 12, {3, 0}, " When Done", 8},
    {ControlKind::Label,   "Label4",    0,  3, 1, 19, {3, 0}, " Flaps Drag:", 9},
    {ControlKind::Label,   "Label5",    1,  3, 1, 19, {3, 0}, " Typical Value=320", 10},
    {ControlKind::Label,   "Label6",    4,  3, 1, 19, {3, 0}, " Flaps Lift:", 11},
    {ControlKind::Label,   "Label7",    5,  3, 1, 19, {3, 0}, " Typical Value=8192", 12},
    {ControlKind::Label,   "Label8",    8,  3, 1, 19, {3, 0}, " Spoiler Drag:", 13},
    {ControlKind::Label,   "Label9",    9,  3, 1, 19, {3, 0}, " Typical Value=320", 14},
    {ControlKind::Label,   "Label10",  12,  3, 1, 19, {3, 0}, " Gear Drag:", 15},
    {ControlKind::Label,   "Label11",  13,  3, 1, 19, {3, 0}, " Typical Value=35", 16},
    {ControlKind::Label,   "Label12",   1, 33, 1,  6, {7, 4}, "", 17},
    {ControlKind::Label,   "Label13",   5, 33, 1,  6, {7, 4}, "", 18},
    {ControlKind::Label,   "Label14",   9, 33, 1,  6, {7, 4}, "", 19},
    {ControlKind::Label,   "Label15",  13, 33, 1,  6, {7, 4}, "", 20},
    {ControlKind::Label,   "Label16",   0, 35, 1,  2, {3, 4}, "CV", 21},
    {ControlKind::Label,   "Label17",   4, 35, 1,  2, {3, 4}, "CV", 22},
    {ControlKind::Label,   "Label18",   8, 35, 1,  2, {3, 4}, "CV", 23},
    {ControlKind::Label,   "Label19",  12, 35, 1,  2, {3, 4}, "CV", 24},
};
// clang-format on

// The gear drag sits between flaps drag and flaps lift in the file, but last on the screen.
constexpr ValueRow kRows[] = {
    {"Text1", "Label12", air::kFlapsDrag},
    {"Text2", "Label13", air::kFlapsLift},
    {"Text3", "Label14", air::kSpoilerDrag},
    {"Text4", "Label15", air::kGearDrag},
};

}  // namespace

std::unique_ptr<forms::Form> MakeCosu(Screens& screens) {
  // No button name is passed, unlike in MakeAcpr, because EXIT is Command2 here; renaming that
  // button means naming it in this call.
  return MakeValueForm(screens, kForm, kControls, kRows);
}

}  // namespace veldanor::screens
