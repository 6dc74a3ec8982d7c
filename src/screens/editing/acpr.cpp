/*
 * Lays out and builds the form that edits landing gear type, dry weight, wing area and crash
 * resistance. Two tables drive it: kControls places the controls on the screen, and kRows ties a
 * text box and a current-value label to a catalogue field by control name. MakeAcpr hands both to
 * MakeValueForm and adds no handlers of its own, so a name in kRows has to match one in kControls
 * exactly.
 */
#include "air/catalogue.hpp"
#include "screens/editing/value_form.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

// Row 4, column 8, 17 rows by 63 columns, black on colour 3. The frame takes the first and last
// row, which leaves 15 for controls: Text4 starts at row 12 and is 3 high, so it fills rows 12 to
// 14 and nothing fits below it.
constexpr forms::FormSpec kForm{
    "Acpr", "ACPR", "Choose a Box and Type a Number (CV = Current Value)", 4, 8, 17, 63, {3, 0}};

// EXIT is Command3 here; the form has no Command2.
// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::TextBox, "Text1",     0, 25, 3,  7, {3, 0}, "", 0},
    {ControlKind::TextBox, "Text2",     4, 25, 3,  7, {3, 0}, "", 2},
    {ControlKind::TextBox, "Text3",     8, 25, 3,  7, {3, 0}, "", 4},
    {ControlKind::TextBox, "Text4",    12, 25, 3,  7, {3, 0}, "", 6},
    {ControlKind::Button,  "Command1",  1, 46, 3,  8, {9, 0}, "RETURN", 8, forms::kCancel},
    {ControlKind::Label,   "Label15",   7, 44, 1, 12, {3, 0}, "  or EXIT", 24},
    {ControlKind::Button,  "Command3", 11, 46, 3,  8, {4, 0}, "EXIT", 9},
    {ControlKind::Label,   "Label1",    0,  4, 1, 19, {3, 0}, " Landing Gear:", 10},
    {ControlKind::Label,   "Label2",    1,  4, 1, 19, {3, 0}, " 0=fixed gear", 11},
    {ControlKind::Label,   "Label3",    2,  4, 1, 19, {3, 0}, " 256=retractable", 12},
    {ControlKind::Label,   "Label4",    4,  4, 1, 19, {3, 0}, " Dry Weight (lbs):", 13},
    {ControlKind::Label,   "Label5",    5,  4, 1, 19, {3, 0}, " Stock Lear=9000", 14},
    {ControlKind::Label,   "Label6",    6,  4, 1, 19, {3, 0}, "  \"  Cessna=2560", 15},
    {ControlKind::Label,   "Label7",    8,  4, 1, 19, {3, 0}, " Wing Area (sq ft):", 16},
    {ControlKind::Label,   "Label8",   10,  4, 1, 19, {3, 0}, "  \"  Cessna=174", 18},
    {ControlKind::Label,   "Label9",    9,  4, 1, 19, {3, 0}, " Stock Lear=253", 17},
    {ControlKind::Label,   "Label10",  12,  4, 1, 19, {3, 0}, " Crash Resistance:", 19},
    {ControlKind::Label,   "Label11",  13,  4, 1, 19, {3, 0}, " Typical Value=8", 20},
    {ControlKind::Label,   "Label12",  14,  4, 1, 19, {3, 0}, " (x100 ft/min)", 21},
    {ControlKind::Label,   "Label13",   6, 44, 1, 12, {3, 0}, "Click RETURN", 22},
    {ControlKind::Label,   "Label14",   8, 44, 1, 12, {3, 0}, " When Done", 23},
    {ControlKind::Label,   "Label16",   1, 33, 1,  6, {7, 4}, "", 1},
    {ControlKind::Label,   "Label17",   5, 33, 1,  6, {7, 4}, "", 3},
    {ControlKind::Label,   "Label18",   9, 33, 1,  6, {7, 4}, "", 5},
    {ControlKind::Label,   "Label19",  13, 33, 1,  6, {7, 4}, "", 7},
    {ControlKind::Label,   "Label20",   0, 35, 1,  2, {3, 4}, "CV", 25},
    {ControlKind::Label,   "Label21",   4, 35, 1,  2, {3, 4}, "CV", 26},
    {ControlKind::Label,   "Label22",   8, 35, 1,  2, {3, 4}, "CV", 27},
    {ControlKind::Label,   "Label23",  12, 35, 1,  2, {3, 4}, "CV", 28},
};
// clang-format on

constexpr ValueRow kRows[] = {
    {"Text1", "Label16", air::kGearType},
    {"Text2", "Label17", air::kDryWeight},
    {"Text3", "Label18", air::kWingArea},
    {"Text4", "Label19", air::kCrashResistance},
};

}  // namespace

std::unique_ptr<forms::Form> MakeAcpr(Screens& screens) {
  // The last argument names the button that serves as EXIT. The value forms whose EXIT is Command2
  // leave it out, so dropping it here would point the wiring at a control this form does not have.
  return MakeValueForm(screens, kForm, kControls, kRows, "Command3");
}

}  // namespace veldanor::screens
