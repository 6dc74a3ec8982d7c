#include "screens/editing/description_editor.hpp"

#include "air/catalogue.hpp"
#include "screens/plane_forms.hpp"

namespace veldanor::screens {

namespace {

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {forms::ControlKind::TextBox, "Text1",    0,  1, 8, 48, {7, 0}, "", 0, forms::kMultiLine},
    {forms::ControlKind::Button,  "Command1", 9, 21, 3,  8, {7, 0}, "DONE", 1, forms::kCancel},
};
// clang-format on

// Every member: no caption, 14 x 52 with the frame, black on light grey.
constexpr int kFormHeight = 14;
constexpr int kFormWidth = 52;
constexpr forms::Colours kFormColours{7, 0};

}  // namespace

void WireTextField(Screens& screens, forms::TextBox& box, const air::Field& field,
                   std::string contents_name) {
  box.max_length = static_cast<std::size_t>(field.width);
  box.contents_name = std::move(contents_name);
  screens.declare_field(box, field);
  box.check = [&screens](std::string_view) { return screens.file_gone(); };
  box.on_change = [&screens, &box, &field] {
    air::WriteFieldText(screens.file, field, box.text());
  };
}

void ReadTextFieldAgain(Screens& screens, forms::TextBox& box, const air::Field& field) {
  std::string bytes = air::ReadFieldText(screens.file, field);
  const std::string& text = box.text();
  const bool in_step =
      bytes.starts_with(text) && bytes.find_first_not_of('\0', text.size()) == std::string::npos;
  if (!in_step) box.set_text_quietly(std::move(bytes));
}

std::unique_ptr<forms::Form> MakeDescriptionEditor(Screens& screens,
                                                   const DescriptionEditor& member) {
  const forms::FormSpec spec{member.name, member.module, "",         member.row,
                             member.col,  kFormHeight,   kFormWidth, kFormColours};
  auto form = std::make_unique<forms::Form>(spec, kControls);
  const air::Field& field = air::DescriptionField(DescriptionPlane(member.id));
  forms::TextBox& box = form->text_box("Text1");

  // Quiet, so that opening an editor writes nothing (a read-only file can be viewed). It
  // runs again on activation because le50 and dc50 share their bytes, and an editor left
  // beneath another must not write back a text the file no longer holds.
  const auto load = [&screens, &box, &field] {
    box.set_text_quietly(air::ReadFieldText(screens.file, field));
  };
  form->on_load = load;
  form->on_show_again = load;
  form->on_activate = load;
  form->on_reread = [&screens, &box, &field] { ReadTextFieldAgain(screens, box, field); };

  WireTextField(screens, box, field, "the description");

  const FormId id = member.id;
  form->button("Command1").on_click = [&screens, id] { screens.hide(id); };
  return form;
}

}  // namespace veldanor::screens
