/*
 * Builds the menu from which the editing screens are opened. The check boxes show a screen and
 * leave the menu in place beneath it, so a screen can return here simply by hiding itself. FILES
 * goes the other way: it takes down the forms above the start screen, closes the file and hides
 * the menu last.
 */
#include <algorithm>
#include <vector>

#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{
    "Chpar", "CHPAR", "Choose which parameter you wish to modify", 4, 8, 17, 63, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::CheckBox, "Check1",    1,  1, 1, 24, {1, 7}, "Engines and Speed", 0},
    {ControlKind::CheckBox, "Check2",    4,  1, 1, 24, {1, 7}, "Horsepower (Props)", 1},
    {ControlKind::CheckBox, "Check3",    7,  1, 1, 24, {1, 7}, "Thrust (Jets)", 2},
    {ControlKind::CheckBox, "Check4",   10,  1, 1, 24, {1, 7}, "Fuel Capacity", 3},
    {ControlKind::CheckBox, "Check5",    1, 36, 1, 24, {1, 7}, "Aircraft Properties", 4},
    {ControlKind::CheckBox, "Check6",    4, 36, 1, 24, {1, 7}, "Control Surfaces", 5},
    {ControlKind::CheckBox, "Check7",    7, 36, 1, 24, {1, 7}, "Maneuvering", 6},
    {ControlKind::CheckBox, "Check8",   10, 36, 1, 24, {1, 7}, "External Colors", 7},
    {ControlKind::CheckBox, "Check9",   13, 19, 1, 23, {1, 7}, "Text", 8},
    {ControlKind::Button,   "Command1", 12,  6, 3,  7, {9, 0}, "FILES", 9},
    {ControlKind::Button,   "Command2", 12, 48, 3,  8, {4, 0}, "EXIT", 10},
};
// clang-format on

}  // namespace

std::unique_ptr<forms::Form> MakeChpar(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);

  // The check boxes act as plain buttons: the handlers never ask whether a box is checked, so each
  // click shows the screen.
  form->check_box("Check1").on_click = [&screens] { screens.show(FormId::Engs); };
  form->check_box("Check2").on_click = [&screens] { screens.show(FormId::Hpwr); };
  form->check_box("Check3").on_click = [&screens] { screens.show(FormId::thst); };
  form->check_box("Check4").on_click = [&screens] { screens.show(FormId::Fuel); };
  form->check_box("Check5").on_click = [&screens] { screens.show(FormId::Acpr); };
  form->check_box("Check6").on_click = [&screens] { screens.show(FormId::Cosu); };
  form->check_box("Check7").on_click = [&screens] { screens.show(FormId::Manu); };
  form->check_box("Check8").on_click = [&screens] { screens.show(FormId::Cols); };
  form->check_box("Check9").on_click = [&screens] { screens.show(FormId::text); };
  form->button("Command1").on_click = [&screens] {
    // A click on the menu where it shows past an editing screen brings it to the front; every
    // form above the start screen needs the open file, so all of them go before the file does.
    const std::vector<forms::Form*> stack = screens.app.stack();
    // The list runs from the bottom form to the top one. It is a local copy, so hiding forms in
    // the loop does not disturb the iterators.
    const auto start = std::find(stack.begin(), stack.end(), &screens.form(FormId::Testform));
    // Starts just above the start screen, or at the bottom if that is not in the list. With
    // Testform, Chpar, text and an editor stacked, the loop hides text and the editor.
    for (auto it = start == stack.end() ? stack.begin() : start + 1; it != stack.end(); ++it) {
      if (*it != &screens.form(FormId::Chpar)) screens.app.hide(**it);
    }
    // The file is closed while the menu is still up, so the start screen does not come back with a
    // file open.
    screens.file.close();
    screens.hide(FormId::Chpar);
  };
  form->button("Command2").on_click = [&screens] { screens.end_program(); };
  return form;
}

}  // namespace veldanor::screens
