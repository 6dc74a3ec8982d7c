/*
 * Asks whether the .AIR files should be copied and copies nothing itself. YES replaces the
 * question with the copy form, where the user still has to confirm; NO just takes the question
 * away.
 */
#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{"Chcop", "CHCOP", "", 4, 48, 17, 23, {7, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Label,  "Label1",    1,  4, 1, 14, {7, 1}, "Would you like", 0},
    {ControlKind::Label,  "Label2",    2,  4, 1, 14, {7, 1}, "to make copies", 1},
    {ControlKind::Label,  "Label3",    3,  4, 1, 14, {7, 1}, " of all your",   2},
    {ControlKind::Label,  "Label4",    4,  4, 1, 14, {7, 1}, " .AIR files,",   3},
    {ControlKind::Label,  "Label5",    5,  4, 1, 14, {7, 1}, "each with the",  4},
    {ControlKind::Label,  "Label6",    6,  4, 1, 14, {7, 1}, "    .OLD",       5},
    {ControlKind::Label,  "Label7",    7,  4, 1, 14, {7, 1}, "  extension?",   6},
    {ControlKind::Button, "Command1", 10,  2, 3,  7, {3, 0}, "YES",            7},
    {ControlKind::Button, "Command2", 10, 12, 3,  7, {4, 0}, "NO ",            8, forms::kCancel},
};
// clang-format on

}  // namespace

std::unique_ptr<forms::Form> MakeChcop(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  form->button("Command1").on_click = [&screens] {
    // Both forms have the same position and size, so the question is hidden first and the copy
    // form takes its place. Hiding the copy form later therefore does not bring the question back.
    screens.hide(FormId::Chcop);
    screens.show(FormId::copy);
  };
  form->button("Command2").on_click = [&screens] { screens.hide(FormId::Chcop); };
  return form;
}

}  // namespace veldanor::screens
