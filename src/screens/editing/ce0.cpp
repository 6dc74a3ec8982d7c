#include <span>

#include "screens/editing/cessna_colours.hpp"

namespace veldanor::screens {

namespace {
constexpr forms::FormSpec kForm{"ce0", "CE0", kColourFormCaption, 7, 8, 17, 63, {3, 0}};
}  // namespace

std::unique_ptr<forms::Form> MakeCe0(Screens& screens) {
  auto form = MakeColourForm(screens, FormId::ce0, kForm, kCessnaColourRows);
  // Other colour forms write these words too (the FS5.0a Learjet's, the DC-9's), so this one
  // form lets a click on a current value read its word again without showing the form anew.
  for (const ValueRow& row : ColourValueRows(FormId::ce0, kCessnaColourRows)) {
    form->label(row.label).on_click = [&screens, &self = *form, row] {
      LoadValueRows(self, screens, std::span(&row, 1));
    };
  }
  return form;
}

}  // namespace veldanor::screens
