/*
 * Shows a fixed note about the reference file in a disabled text box, with an OK button that hides
 * the form again.
 */
#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{"Thelp", "THELP", "", 5, 8, 14, 63, {7, 0}};

// The pieces join into one string with no line break, so each but the last must end in a space:
// without it, "be the " and "same as" would run together.
constexpr std::string_view kReferenceHelpText =
    "   FS5 looks for a reference file when it loads each plane.  Ideally, it should be the "
    "same as the plane's file name.  If you have renamed the plane's file name, you should "
    "change the reference file name to be the same as the file name.";

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::TextBox, "Text1",    0,  2, 7, 58, {7, 0}, kReferenceHelpText, 0, forms::kMultiLine | forms::kDisabled},
    {ControlKind::Button,  "Command1", 8, 27, 3,  6, {7, 0}, "OK", 1, forms::kCancel},
};
// clang-format on

}  // namespace

std::unique_ptr<forms::Form> MakeThelp(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  form->button("Command1").on_click = [&screens] { screens.hide(FormId::Thelp); };
  return form;
}

}  // namespace veldanor::screens
