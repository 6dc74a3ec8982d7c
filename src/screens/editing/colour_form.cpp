#include "screens/editing/colour_form.hpp"

#include <stdexcept>
#include <string>

#include "air/catalogue.hpp"
#include "screens/editing/value_form.hpp"
#include "screens/plane_forms.hpp"

namespace veldanor::screens {

namespace {

// A form whose rows and catalogue entries differ in number is a programming error; every
// start of the program builds every form, so it cannot go unnoticed.
std::span<const air::PaintColour> PaintColoursOfRows(FormId form, std::span<const ColourRow> rows) {
  const std::span<const air::PaintColour> paints = air::PlanePaintColours(ColourPlane(form));
  if (paints.size() != rows.size()) {
    throw std::logic_error("colour form " + std::to_string(static_cast<int>(form)) + " has " +
                           std::to_string(rows.size()) + " rows for " +
                           std::to_string(paints.size()) + " paint colours");
  }
  return paints;
}

// The common controls' TabIndex values run on from the boxes', which come first.
std::vector<forms::ControlSpec> ColourFormControls(FormId form, std::span<const ColourRow> rows) {
  using forms::ControlKind;
  const int t = static_cast<int>(rows.size());
  std::vector<forms::ControlSpec> controls{
      {ControlKind::Button, "Command1", 1, 48, 3, 8, {9, 0}, "RETURN", t, forms::kCancel},
      {ControlKind::Button, "Command2", 11, 48, 3, 8, {4, 0}, "EXIT", t + 1},
      {ControlKind::Label, "Label1", 6, 46, 1, 12, {3, 0}, "Click RETURN", t + 2},
      {ControlKind::Label, "Label2", 7, 46, 1, 12, {3, 0}, "  or EXIT", t + 3},
      {ControlKind::Label, "Label3", 8, 46, 1, 12, {3, 0}, " When Done", t + 4},
  };
  const std::span<const air::PaintColour> paints = PaintColoursOfRows(form, rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    forms::ControlSpec surface = rows[i].surface;
    surface.caption = paints[i].surface;
    controls.insert(controls.end(),
                    {rows[i].box, rows[i].cv_marker, rows[i].current_value, surface});
  }
  return controls;
}

}  // namespace

std::vector<ValueRow> ColourValueRows(FormId form, std::span<const ColourRow> rows) {
  const std::span<const air::PaintColour> paints = PaintColoursOfRows(form, rows);
  std::vector<ValueRow> value_rows;
  value_rows.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    value_rows.push_back({rows[i].box.name, rows[i].current_value.name, paints[i].field});
  }
  return value_rows;
}

std::unique_ptr<forms::Form> MakeColourForm(Screens& screens, FormId id,
                                            const forms::FormSpec& form_spec,
                                            std::span<const ColourRow> rows) {
  auto form =
      MakeValueForm(screens, form_spec, ColourFormControls(id, rows), ColourValueRows(id, rows));
  // The legend and the chooser came up with the form; all three go, so that RETURN lands on
  // the menu rather than on the chooser.
  form->button("Command1").on_click = [&screens, &self = *form] {
    screens.hide(FormId::Clrs);
    screens.app.hide(self);
    screens.hide(FormId::Cols);
    screens.show(FormId::Chpar);
  };
  return form;
}

}  // namespace veldanor::screens
