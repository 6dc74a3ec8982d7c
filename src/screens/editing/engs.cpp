/*
 * Builds the form for the number of engines and the overspeed warning, and gives it a RETURN of
 * its own. MakeValueForm first joins the two boxes to their labels and catalogue fields through
 * kRows; MakeEngs then sets the click handler of Command1 and leaves EXIT as it was. Control
 * numbers do not run in step, so Text1 goes with Label9 and Text3 with Label11.
 */
#include "air/catalogue.hpp"
#include "screens/editing/value_form.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

// At 62 columns this is one narrower than the other value forms; the hint labels reach furthest
// right, from column 44 to 55, and still fit.
constexpr forms::FormSpec kForm{
    "Engs", "ENGS", "Choose a Box and Type a Number (CV = Current Value)", 4, 8, 17, 62, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Button,  "Command1",  1, 46, 3,  8, {9, 0}, "RETURN", 2, forms::kCancel},
    {ControlKind::Button,  "Command2", 11, 46, 3,  8, {4, 0}, "EXIT", 3},
    {ControlKind::TextBox, "Text1",     3, 26, 3,  7, {3, 0}, "", 0},
    {ControlKind::Label,   "Label1",    3,  3, 1, 19, {3, 0}, " Number of Engines", 4},
    {ControlKind::Label,   "Label2",    6, 44, 1, 12, {3, 0}, "Click RETURN", 5},
    {ControlKind::Label,   "Label3",    8, 44, 1, 12, {3, 0}, " When Done", 6},
    {ControlKind::TextBox, "Text3",     9, 26, 3,  7, {3, 0}, "", 1},
    {ControlKind::Label,   "Label5",    9,  3, 1, 19, {3, 0}, " Overspeed Warning", 7},
    {ControlKind::Label,   "Label6",    7, 44, 1, 12, {3, 0}, "  or EXIT", 8},
    {ControlKind::Label,   "Label8",   10,  4, 1, 19, {3, 0}, "(Stock Lear=498)", 9},
    {ControlKind::Label,   "Label9",    4, 34, 1,  6, {7, 4}, "", 10},
    {ControlKind::Label,   "Label11",  10, 34, 1,  6, {7, 4}, "", 11},
    {ControlKind::Label,   "Label12",   3, 36, 1,  2, {3, 4}, "CV", 12},
    {ControlKind::Label,   "Label14",   9, 36, 1,  2, {3, 4}, "CV", 13},
    {ControlKind::Label,   "Label15",   4,  1, 1, 24, {3, 6}, "Plane Will LOOK the Same", 14},
};
// clang-format on

constexpr ValueRow kRows[] = {
    {"Text1", "Label9", air::kEngineCount},
    {"Text3", "Label11", air::kOverspeedWarning},
};

}  // namespace

std::unique_ptr<forms::Form> MakeEngs(Screens& screens) {
  auto form = MakeValueForm(screens, kForm, kControls, kRows);
  // The only value screen that brings the menu back itself.
  form->button("Command1").on_click = [&screens] {
    // The form goes before the menu comes up, the order that the RETURN of MakeCols and
    // MakeColourForm keeps too.
    screens.hide(FormId::Engs);
    screens.show(FormId::Chpar);
  };
  return form;
}

}  // namespace veldanor::screens
