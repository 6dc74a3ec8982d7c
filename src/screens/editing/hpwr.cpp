/*
 * Builds the form that edits horsepower for planes based on a Cessna or a Camel of either
 * simulator version. Horsepower has a catalogue field of its own for each of these four bases, so
 * the four boxes are alternatives and not four settings of one plane. kRows pairs box,
 * current-value label and field in the order of the plane names on the screen, and MakeValueForm
 * wires them all alike.
 */
#include "air/catalogue.hpp"
#include "screens/editing/value_form.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

// The boxes start at rows 1, 4, 7 and 10 and are 3 high, so they touch and end on row 12. Inside
// the frame there are 15 rows, 0 to 14, and the warning takes the last one. A fifth box would
// start at row 13 and need row 15, so another base plane calls for a new layout.
constexpr forms::FormSpec kForm{
    "Hpwr", "HPWR", "Choose a Box and Type a Number (CV = Current Value)", 4, 8, 17, 63, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Label,   "Label1",    0,  0, 1, 27, {3, 4}, "This Plane is based on the:", 6},
    {ControlKind::Label,   "Label2",    2, 14, 1, 13, {3, 0}, "FS5.0 Cessna", 7},
    {ControlKind::Label,   "Label3",    5, 14, 1, 13, {3, 0}, "FS5.0a Cessna", 8},
    {ControlKind::Label,   "Label4",    8, 14, 1, 13, {3, 0}, "FS5.0 Camel", 9},
    {ControlKind::Label,   "Label5",   11, 14, 1, 13, {3, 0}, "FS5.0a Camel", 10},
    {ControlKind::TextBox, "Text1",     1, 29, 3,  8, {3, 0}, "", 0},
    {ControlKind::TextBox, "Text2",     4, 29, 3,  8, {3, 0}, "", 1},
    {ControlKind::TextBox, "Text3",     7, 29, 3,  8, {3, 0}, "", 2},
    {ControlKind::TextBox, "Text4",    10, 29, 3,  8, {3, 0}, "", 3},
    {ControlKind::Label,   "Label6",    3,  1, 1,  9, {3, 4}, "*Danger*", 11},
    {ControlKind::Label,   "Label7",    4,  1, 1,  9, {3, 4}, " Change", 12},
    {ControlKind::Label,   "Label8",    5,  1, 1,  9, {3, 4}, "ONE only!", 13},
    {ControlKind::Label,   "Label9",    7,  2, 1,  6, {3, 1}, "If in", 14},
    {ControlKind::Label,   "Label10",   8,  2, 1,  6, {3, 1}, "Doubt,", 15},
    {ControlKind::Label,   "Label11",   9,  2, 1,  6, {3, 1}, "Click", 16},
    {ControlKind::Label,   "Label12",  10,  2, 1,  6, {3, 1}, "RETURN", 17},
    {ControlKind::Button,  "Command1",  1, 48, 3,  8, {9, 0}, "RETURN", 4, forms::kCancel},
    {ControlKind::Button,  "Command2", 11, 48, 3,  8, {4, 0}, "EXIT", 5},
    {ControlKind::Label,   "Label13",   6, 46, 1, 12, {3, 0}, "Click RETURN", 18},
    {ControlKind::Label,   "Label14",   7, 46, 1, 12, {3, 0}, "  or EXIT ", 19},
    {ControlKind::Label,   "Label15",   8, 46, 1, 12, {3, 0}, " When Done", 20},
    {ControlKind::Label,   "Label16",   2, 38, 1,  6, {7, 4}, "", 21},
    {ControlKind::Label,   "Label17",   5, 38, 1,  6, {7, 4}, "", 22},
    {ControlKind::Label,   "Label18",   8, 38, 1,  6, {7, 4}, "", 23},
    {ControlKind::Label,   "Label19",  11, 38, 1,  6, {7, 4}, "", 24},
    {ControlKind::Label,   "Label20",   1, 40, 1,  2, {3, 4}, "CV", 25},
    {ControlKind::Label,   "Label21",   4, 40, 1,  2, {3, 4}, "CV", 26},
    {ControlKind::Label,   "Label22",   7, 40, 1,  2, {3, 4}, "CV", 27},
    {ControlKind::Label,   "Label23",  10, 40, 1,  2, {3, 4}, "CV", 28},
    {ControlKind::Label,   "Label24",  12,  0, 1, 13, {3, 6}, "Stock HP=235", 29},
    {ControlKind::Label,   "Label25",  14, 11, 1, 36, {3, 4}, "*Numbers > 32767 Will Crash Program*", 30},
};
// clang-format on

// The file does not tell which stock plane it was made from, so every candidate gets a row
// and the warning labels are the only guard.
constexpr ValueRow kRows[] = {
    {"Text1", "Label16", air::kHorsepowerFs50Cessna},
    {"Text2", "Label17", air::kHorsepowerFs50aCessna},
    {"Text3", "Label18", air::kHorsepowerFs50Camel},
    {"Text4", "Label19", air::kHorsepowerFs50aCamel},
};

}  // namespace

std::unique_ptr<forms::Form> MakeHpwr(Screens& screens) {
  // All four rows are live at once, whichever base the plane has. For a plane made from the FS5.0a
  // Cessna, only Text2 and the value in Label17 have meaning; the other three labels then show
  // whatever their fields' places in the file hold, so an odd number there is no sign of a damaged
  // file.
  return MakeValueForm(screens, kForm, kControls, kRows);
}

}  // namespace veldanor::screens
