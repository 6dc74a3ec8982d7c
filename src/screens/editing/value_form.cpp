/*
 * Creates a form from its tables, then wires its value rows and its two buttons.
 */
#include "screens/editing/value_form.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeValueForm(Screens& screens, const forms::FormSpec& form_spec,
                                           std::span<const forms::ControlSpec> controls,
                                           std::span<const ValueRow> rows,
                                           std::string_view exit_button) {
  auto form = std::make_unique<forms::Form>(form_spec, controls);
  WireValueRows(*form, screens, rows);
  // Captures the form itself, not the local unique_ptr, which is gone once the function returns;
  // the form keeps its address.
  form->button("Command1").on_click = [&screens, &self = *form] { screens.app.hide(self); };
  form->button(exit_button).on_click = [&screens] { screens.end_program(); };
  return form;
}

}  // namespace veldanor::screens
