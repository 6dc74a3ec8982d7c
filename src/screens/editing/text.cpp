/*
 * Edits a plane's name and reference file in place, and opens a separate description editor for
 * the base plane the user picks. Both boxes are filled from the open file at each showing, and
 * WireTextField ties them to their catalogue fields. A check box leads through kPlaneChoices and
 * FormsOf to the id of an editor, which is shown while this form stays up. RETURN hides whichever
 * editors are still shown, then this form, and goes to Chpar.
 */
#include <array>

#include "air/catalogue.hpp"
#include "screens/editing/description_editor.hpp"
#include "screens/plane_forms.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{
    "text", "TEXT", "Choose a white box, PRESS INSERT, then type-over text", 0, 0, 25, 80, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::TextBox,  "Text1",     2, 29, 1, 33, {7, 0},  "", 0},
    {ControlKind::Label,    "Label1",    3, 29, 1, 10, {1, 7},  "Plane Name", 16},
    {ControlKind::Label,    "Label2",    0, 14, 1, 49, {1, 7},  " Max=Maximum No. of Characters, Including Spaces", 17},
    {ControlKind::Button,   "Command1", 20, 33, 3,  8, {9, 0},  "RETURN", 13, forms::kCancel},
    {ControlKind::Button,   "Command2", 20, 64, 3,  8, {4, 0},  "EXIT", 14},
    {ControlKind::TextBox,  "Text2",     5, 55, 1, 15, {7, 0},  "", 1},
    {ControlKind::Label,    "Label3",    4, 55, 1, 15, {1, 7},  "Reference File", 18},
    {ControlKind::Button,   "Command3",  4, 71, 3,  6, {12, 0}, "HELP", 2},
    {ControlKind::Label,    "Label4",    6, 55, 1, 15, {1, 7},  " Max=12 (must", 19},
    {ControlKind::Label,    "Label5",    7, 55, 1, 15, {1, 7},  " include .air) ", 20},
    {ControlKind::Label,    "Label6",    3, 39, 1,  8, {1, 7},  "  Max=30 ", 21},
    {ControlKind::TextBox,  "Text3",    10, 28, 8, 49, {7, 0},  "To Activate, Choose Plane Upon Which Current One Is Based", 15, forms::kMultiLine | forms::kDisabled},
    {ControlKind::Label,    "Label7",    9, 28, 1, 27, {1, 7},  "Plane Description (Max=256)", 22},
    {ControlKind::CheckBox, "Check1",    2,  2, 1, 20, {4, 7},  "FS5.0a Cessna", 3},
    {ControlKind::CheckBox, "Check2",    4,  2, 1, 20, {4, 7},  "FS5.0a Learjet", 4},
    {ControlKind::CheckBox, "Check3",    6,  2, 1, 20, {4, 7},  "FS5.0a DC-9", 5},
    {ControlKind::CheckBox, "Check4",    8,  2, 1, 20, {4, 7},  "FS5.0a Sailplane", 6},
    {ControlKind::CheckBox, "Check5",   10,  2, 1, 20, {4, 7},  "FS5.0a Camel", 7},
    {ControlKind::CheckBox, "Check6",   12,  2, 1, 20, {4, 7},  "FS5.0 Cessna", 8},
    {ControlKind::CheckBox, "Check7",   14,  2, 1, 20, {4, 7},  "FS5.0 Learjet", 9},
    {ControlKind::CheckBox, "Check8",   16,  2, 1, 20, {4, 7},  "FS5.0 DC-9", 10},
    {ControlKind::CheckBox, "Check9",   18,  2, 1, 20, {4, 7},  "FS5.0 Sailplane", 11},
    {ControlKind::CheckBox, "Check10",  20,  2, 1, 20, {4, 7},  "FS5.0 Camel", 12},
    {ControlKind::Label,    "Label8",    5, 29, 3, 24, {3, 4},  "IMPORTANT!  Don't forget to press INSERT (You must type OVER text)", 23},
};
// clang-format on

// The plane each check box chooses; its description editor comes up.
struct PlaneChoice {
  // Must be the name of a check box in kControls, as MakeText looks the control up by it.
  std::string_view check_box;
  // The key FormsOf takes to find the plane's forms, of which only the description editor is used
  // here.
  air::BasePlane plane;
};
// The captions in kControls are not consulted, so this table and they must be changed together.
// Check2, for instance, reads "FS5.0a Learjet" and must stay paired with Fs50aLearjet, or the user
// would get the editor of another plane.
constexpr std::array<PlaneChoice, 10> kPlaneChoices{{
    {"Check1", air::BasePlane::Fs50aCessna},
    {"Check2", air::BasePlane::Fs50aLearjet},
    {"Check3", air::BasePlane::Fs50aDc9},
    {"Check4", air::BasePlane::Fs50aSailplane},
    {"Check5", air::BasePlane::Fs50aCamel},
    {"Check6", air::BasePlane::Fs50Cessna},
    {"Check7", air::BasePlane::Fs50Learjet},
    {"Check8", air::BasePlane::Fs50Dc9},
    {"Check9", air::BasePlane::Fs50Sailplane},
    {"Check10", air::BasePlane::Fs50Camel},
}};

}  // namespace

std::unique_ptr<forms::Form> MakeText(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  // The handlers keep references to these two boxes. That holds after the return, because handing
  // over the unique_ptr moves the ownership and not the form itself.
  forms::TextBox& name = form->text_box("Text1");
  forms::TextBox& reference = form->text_box("Text2");

  // Quiet, so that opening the screen writes nothing and a read-only file can be viewed.
  const auto load = [&screens, &name, &reference] {
    name.set_text_quietly(air::ReadFieldText(screens.file, air::kPlaneName));
    reference.set_text_quietly(air::ReadFieldText(screens.file, air::kReferenceFile));
  };
  form->on_load = load;
  // Loading again at a later showing replaces what the boxes held before with the text now in the
  // file.
  form->on_show_again = load;
  form->on_reread = [&screens, &name, &reference] {
    ReadTextFieldAgain(screens, name, air::kPlaneName);
    ReadTextFieldAgain(screens, reference, air::kReferenceFile);
  };

  // Each box is paired with its field in three places: the load, the reread and here. The pairs
  // must agree, or a text read from one field could end up in the other.
  WireTextField(screens, name, air::kPlaneName, "the name");
  WireTextField(screens, reference, air::kReferenceFile, "the reference file");

  // The editors go with the screen: one left shown could write back a description that
  // another file, or the other editor of the same bytes, has since changed.
  form->button("Command1").on_click = [&screens] {
    // Nothing records which editors were opened, so the whole table is gone through and those not
    // shown are skipped.
    for (const PlaneForms& plane : kPlaneForms) {
      if (screens.form(plane.description).shown()) screens.hide(plane.description);
    }
    screens.hide(FormId::text);
    // The value forms only hide themselves to return to the menu; this one also asks for Chpar by
    // name.
    screens.show(FormId::Chpar);
  };
  form->button("Command2").on_click = [&screens] { screens.end_program(); };
  // Help comes up without hiding this form, so its OK button has only to hide the help again.
  form->button("Command3").on_click = [&screens] { screens.show(FormId::Thelp); };

  for (const PlaneChoice& choice : kPlaneChoices) {
    // The id is worked out once here and captured by value, since this local ends with each pass
    // of the loop and a reference to it would dangle.
    const FormId editor = FormsOf(choice.plane).description;
    // A click does not close an editor opened earlier, which is why RETURN has to look for more
    // than one.
    form->check_box(choice.check_box).on_click = [&screens, editor] { screens.show(editor); };
  }
  return form;
}

}  // namespace veldanor::screens
