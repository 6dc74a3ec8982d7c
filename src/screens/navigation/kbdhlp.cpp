#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{"Kbdhlp", "KBDHLP", "KEYBOARD HELP", 3, 8, 19, 63, {7, 0}};

// The 17 blanks carry "used in the following ways:" to the second row, which then starts with
// 16 of them and so stands in the middle of the 60 columns.
constexpr std::string_view kIntroduction =
    "If you don't have or don't use a mouse, the keyboard may be"
    "                 "
    "used in the following ways:";
constexpr std::string_view kArrows =
    "UP/DOWN ARROWS - Use them to highlight the correct file in black before pressing ENTER.";

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Button, "Command1", 13, 27, 3,  6, {7, 0}, "OK", 0, forms::kCancel},
    {ControlKind::Label,  "Label1",    1,  1, 2, 60, {7, 0}, kIntroduction, 1},
    {ControlKind::Label,  "Label2",    4,  8, 2, 44, {7, 0}, kArrows, 2},
    {ControlKind::Label,  "Label3",    7,  3, 1, 55, {7, 0}, "TAB - Use it to move from one button or box to another.", 3},
    {ControlKind::Label,  "Label6",    8, 19, 1, 22, {7, 0}, "(SHIFT-TAB to back-up)", 6},
    {ControlKind::Label,  "Label5",   10,  5, 1, 50, {7, 0}, "ENTER - Use it to choose a file or press a button.", 5},
    {ControlKind::Label,  "Label4",   12,  1, 1, 60, {7, 0}, "SPACE - Use it to choose options preceded by brackets ([ ]).", 4},
    {ControlKind::Label,  "Label7",   16,  6, 1, 49, {7, 0}, "(Press PRINT SCREEN to print these instructions.)", 7},
};
// clang-format on

}  // namespace

std::unique_ptr<forms::Form> MakeKbdhlp(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  form->button("Command1").on_click = [&screens] { screens.hide(FormId::Kbdhlp); };
  return form;
}

}  // namespace veldanor::screens
