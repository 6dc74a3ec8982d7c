#include <cstddef>
#include <span>

#include "air/catalogue.hpp"
#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

constexpr forms::FormSpec kForm{"ce0", "CE0", kColourFormCaption, 7, 8, 17, 63, {3, 0}};

constexpr forms::ControlSpec kRows[] = {
    ColourBox("Text1", 1, 26, 0),
    CvMarker("Label10", 1, 37, 10),
    CurrentValue("Label4", 2, 35, 8),
    SurfaceCaption("Label6", 2, 4, 20, "Fuselage Top", 14),

    ColourBox("Text2", 6, 26, 1),
    CvMarker("Label11", 6, 37, 11),
    CurrentValue("Label5", 7, 35, 9),
    SurfaceCaption("Label16", 7, 4, 20, "Wing/Struts", 12),

    ColourBox("Text3", 11, 26, 2),
    CvMarker("Label8", 11, 37, 16),
    CurrentValue("Label7", 12, 35, 15),
    SurfaceCaption("Label17", 12, 4, 20, "Fus Bot/Stbs/Nose Gr", 13),
};
constexpr auto kControls = ColourFormControls(3, kRows);

}  // namespace

std::unique_ptr<forms::Form> MakeCe0(Screens& screens) {
  const ValueRow rows[] = {
      {"Text1", "Label4", air::PaintColourField("ce0", "Fuselage Top")},
      {"Text2", "Label5", air::PaintColourField("ce0", "Wing/Struts")},
      {"Text3", "Label7", air::PaintColourField("ce0", "Fus Bot/Stbs/Nose Gr")},
  };
  auto form = MakeColourForm(screens, FormId::ce0, kForm, kControls, rows);
  // Other colour forms write these words too (the FS5.0a Learjet's, the DC-9's), so this one
  // form lets a click on a current value read its word again without showing the form anew.
  for (const ValueRow& row : rows) {
    form->label(row.label).on_click = [&screens, &self = *form, row] {
      LoadValueRows(self, screens, std::span(&row, 1));
    };
  }
  return form;
}

}  // namespace veldanor::screens
