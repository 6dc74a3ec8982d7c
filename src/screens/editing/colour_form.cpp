#include "screens/editing/colour_form.hpp"

#include "air/failure.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeColourForm(Screens& screens, FormId id,
                                            const forms::FormSpec& form_spec,
                                            std::span<const forms::ControlSpec> controls,
                                            std::span<const ValueRow> rows) {
  auto form = std::make_unique<forms::Form>(form_spec, controls);
  WireValueRows(*form, screens, rows);
  // The legend and the chooser came up with the form; all three go, so that RETURN lands on
  // the menu rather than on the chooser.
  form->button("Command1").on_click = [&screens, id] {
    screens.hide(FormId::Clrs);
    screens.hide(id);
    screens.hide(FormId::Cols);
    screens.show(FormId::Chpar);
  };
  form->button("Command2").on_click = [] { air::EndProgram(); };
  return form;
}

}  // namespace veldanor::screens
