#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{"Made", "MADE", "", 8, 26, 9, 27, {7, 0}};

// Label1 is set by COPY on the reminder before the notice is shown: "COPIES MADE!" or, when a
// copy failed, "COPY FAILED!".
// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Label,  "Label1",   0, 6, 1, 12, {7, 4}, "COPIES MADE!",         0},
    {ControlKind::Button, "Command1", 2, 9, 3,  6, {3, 0}, "OK",                   1, forms::kCancel},
    {ControlKind::Label,  "Label2",   6, 3, 1, 20, {7, 0}, "Press OK to continue", 2},
};
// clang-format on

}  // namespace

std::unique_ptr<forms::Form> MakeMade(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  form->button("Command1").on_click = [&screens] { screens.hide(FormId::Made); };
  return form;
}

}  // namespace veldanor::screens
