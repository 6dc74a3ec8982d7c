#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "air/catalogue.hpp"
#include "forms/form.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

// One member of the description editor family: the ten editors differ only in these values
// and in the plane whose description they show (screens/plane_forms.hpp).
struct DescriptionEditor {
  FormId id;
  std::string_view name;    // "ce5a"
  std::string_view module;  // "CE5A"
  int row;                  // form position on the screen
  int col;
};

// A box that stands for a text field of the catalogue: it never holds more bytes than the
// field, the NUL bytes that pad the field's end make room for typing, and each edit writes
// the whole field, so a shortened text leaves no old bytes behind. `contents_name` says what
// it holds when a keystroke finds no room ("the name").
void WireTextField(Screens& screens, forms::TextBox& box, const air::Field& field,
                   std::string contents_name);

// Reads the field into the box again, quietly, unless the box is in step with it: the field
// holds the box's text and NUL bytes after it, as far as the file reaches. A box in step keeps
// its own text and cursor.
void ReadTextFieldAgain(Screens& screens, forms::TextBox& box, const air::Field& field);

// The editor of one base plane's description: a framed multi-line box and DONE. The box
// is read quietly whenever the editor is shown or becomes the active form, and every edit
// writes the whole field at the plane's absolute offset.
std::unique_ptr<forms::Form> MakeDescriptionEditor(Screens& screens,
                                                   const DescriptionEditor& member);

}  // namespace veldanor::screens
