#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{"Ad", "AD", "", 6, 18, 13, 42, {4, 0}};

// Feedback goes to the project, not to a person: Label4 and Label5 keep their 27 and 13
// columns and point at the README.
// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Label,  "Label1",   1, 10, 1, 18, {4, 0}, "DON'T BE AFRAID TO ",         0},
    {ControlKind::Label,  "Label2",   2,  7, 1, 25, {4, 0}, "TELL ME IF YOU LIKE THIS!",   1},
    {ControlKind::Label,  "Label3",   3,  8, 1, 22, {4, 0}, "(or offer suggestions)",      2},
    {ControlKind::Label,  "Label4",   5,  7, 1, 27, {4, 0}, "Write to the Veldanor team:", 3},
    {ControlKind::Label,  "Label5",   6, 19, 1, 13, {4, 0}, "see README.md",               4},
    {ControlKind::Button, "Command1", 8, 17, 3,  6, {4, 0}, "OK",                          5, forms::kCancel},
};
// clang-format on

}  // namespace

std::unique_ptr<forms::Form> MakeAd(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  form->button("Command1").on_click = [&screens] { screens.hide(FormId::Ad); };
  return form;
}

}  // namespace veldanor::screens
