/*
 * Builds the form for the capacity of the main and auxiliary tanks, in gallons. MakeValueForm gets
 * the layout and the two rows and does all the wiring. The controls are not listed in tab order:
 * RETURN stands seventh in the table but has index 9, after the boxes at 0 and 1, so a new control
 * needs an index that is still free, not its place in the list.
 */
#include "air/catalogue.hpp"
#include "screens/editing/value_form.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

// The boxes fill rows 2 to 4 and 10 to 12, which leaves room between them for the unit label on
// row 6 that holds for both.
constexpr forms::FormSpec kForm{
    "Fuel", "FUEL", "Choose a Box and Type a Number (CV = Current Value)", 4, 8, 17, 63, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::TextBox, "Text1",     2, 25, 3,  7, {3, 0}, " ", 0},
    {ControlKind::TextBox, "Text2",    10, 25, 3,  7, {3, 0}, "", 1},
    {ControlKind::Label,   "Label3",    3,  9, 1, 13, {3, 0}, " (Each of 2)", 6},
    {ControlKind::Label,   "Label4",   11,  9, 1, 13, {3, 0}, " (Each of 2)", 7},
    {ControlKind::Label,   "Label1",    2,  9, 1, 13, {3, 0}, " Main Tanks:", 2},
    {ControlKind::Label,   "Label2",   10,  9, 1, 13, {3, 0}, " Aux Tanks:", 3},
    {ControlKind::Button,  "Command1",  1, 46, 3,  8, {9, 0}, "RETURN", 9, forms::kCancel},
    {ControlKind::Label,   "Label5",    6, 44, 1, 12, {3, 0}, "Click RETURN", 4},
    {ControlKind::Label,   "Label6",    8, 44, 1, 12, {3, 0}, " When Done", 5},
    {ControlKind::Label,   "Label7",    7, 44, 1, 12, {3, 0}, "  or EXIT", 8},
    {ControlKind::Button,  "Command2", 11, 46, 3,  8, {4, 0}, "EXIT", 10},
    {ControlKind::Label,   "Label8",    6,  9, 1, 13, {3, 4}, "  *Gallons*", 11},
    {ControlKind::Label,   "Label9",    3, 33, 1,  6, {7, 4}, "", 12},
    {ControlKind::Label,   "Label10",  11, 33, 1,  6, {7, 4}, "", 13},
    {ControlKind::Label,   "Label11",   2, 35, 1,  2, {3, 4}, "CV", 14},
    {ControlKind::Label,   "Label12",  10, 35, 1,  2, {3, 4}, "CV", 15},
};
// clang-format on

// Each box stands for both tanks of its kind: one value, written to the two words.
constexpr ValueRow kRows[] = {
    {"Text1", "Label9", air::kMainTankCapacity},
    {"Text2", "Label10", air::kAuxTankCapacity},
};

}  // namespace

std::unique_ptr<forms::Form> MakeFuel(Screens& screens) {
  // A number typed is for one tank, not for the pair: 40 in Text1 stands for 40 gallons in each
  // main tank, 80 in the two together.
  return MakeValueForm(screens, kForm, kControls, kRows);
}

}  // namespace veldanor::screens
