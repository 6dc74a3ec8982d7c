#include "air/catalogue.hpp"
#include "screens/plane_forms.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{
    "Cols", "COLS", "Carefully Choose Which Plane You Are Coloring", 4, 8, 17, 63, {3, 0}};

constexpr forms::ControlSpec kControls[] = {
    {ControlKind::CheckBox, "Check1", 1, 2, 1, 19, {4, 15}, "DC-9", 0},
    {ControlKind::CheckBox, "Check2", 4, 2, 1, 19, {4, 15}, "Sailplane", 1},
    {ControlKind::CheckBox, "Check3", 7, 2, 1, 19, {4, 15}, "Camel", 2},
    {ControlKind::CheckBox, "Check4", 1, 40, 1, 19, {4, 15}, "FS5.0 Cessna", 3},
    {ControlKind::CheckBox, "Check5", 4, 40, 1, 19, {4, 15}, "FS5.0a Cessna", 4},
    {ControlKind::CheckBox, "Check6", 7, 40, 1, 19, {4, 15}, "FS5.0 Learjet", 5},
    {ControlKind::CheckBox, "Check7", 10, 21, 1, 19, {4, 15}, "FS5.0a Learjet", 6},
    {ControlKind::Button, "Command1", 11, 6, 3, 8, {9, 0}, "RETURN", 7, forms::kCancel},
    {ControlKind::Button, "Command2", 11, 48, 3, 8, {4, 0}, "EXIT", 8},
};

// The plane each check box chooses; its colour form comes up. The DC-9, Sailplane and Camel
// boxes stand for both simulator versions, whose colours lie alike.
struct Choice {
  std::string_view check_box;
  air::BasePlane plane;
};
constexpr Choice kChoices[] = {
    {"Check1", air::BasePlane::Fs50Dc9},      {"Check2", air::BasePlane::Fs50Sailplane},
    {"Check3", air::BasePlane::Fs50Camel},    {"Check4", air::BasePlane::Fs50Cessna},
    {"Check5", air::BasePlane::Fs50aCessna},  {"Check6", air::BasePlane::Fs50Learjet},
    {"Check7", air::BasePlane::Fs50aLearjet},
};
}  // namespace

std::unique_ptr<forms::Form> MakeCols(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  for (const Choice& choice : kChoices) {
    // The legend first, so that the colour form is the active one on top of it.
    form->check_box(choice.check_box).on_click = [&screens, id = FormsOf(choice.plane).colours] {
      screens.show(FormId::Clrs);
      screens.show(id);
    };
  }
  form->button("Command1").on_click = [&screens] {
    screens.hide(FormId::Cols);
    screens.show(FormId::Chpar);
  };
  form->button("Command2").on_click = [&screens] { screens.end_program(); };
  return form;
}

}  // namespace veldanor::screens
