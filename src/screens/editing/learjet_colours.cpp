/*
 * Lays out a colour form for five painted surfaces and ties each colour box to the label that
 * shows its current value. The layout is fixed at compile time, while the table of fields is built
 * on each call, because the fields depend on the plane.
 */
#include "screens/editing/learjet_colours.hpp"

#include "air/catalogue.hpp"
#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

// Each surface takes two rows and starts three below the one before: box and marker on 0, 3, 6, 9
// and 12, value and caption one row lower.
constexpr forms::ControlSpec kRows[] = {
    ColourBox("Text1", 0, 26, 0),
    CvMarker("Label10", 0, 37, 12),
    CurrentValue("Label4", 1, 35, 10),
    SurfaceCaption("Label6", 1, 4, 20, "Fus/Vert Stab", 16),

    ColourBox("Text2", 3, 26, 1),
    CvMarker("Label11", 3, 37, 13),
    CurrentValue("Label5", 4, 35, 11),
    SurfaceCaption("Label16", 4, 4, 20, "Wing/Hor St/Eng Mnts", 14),

    ColourBox("Text3", 6, 26, 2),
    CvMarker("Label8", 6, 37, 18),
    CurrentValue("Label7", 7, 35, 17),
    SurfaceCaption("Label17", 7, 4, 20, "Nose Cone", 15),

    ColourBox("Text4", 9, 26, 3),
    CvMarker("Label15", 9, 37, 23),
    CurrentValue("Label13", 10, 35, 21),
    SurfaceCaption("Label9", 10, 4, 20, "Side Stripe", 19),

    ColourBox("Text5", 12, 26, 4),
    CvMarker("Label18", 12, 37, 24),
    CurrentValue("Label14", 13, 35, 22),
    SurfaceCaption("Label12", 13, 4, 20, "Wing Tank Fins", 20),
};
constexpr auto kControls = ColourFormControls(5, kRows);

}  // namespace

std::unique_ptr<forms::Form> MakeLearjetColourForm(Screens& screens, FormId id,
                                                   const forms::FormSpec& form_spec) {
  // The name in the form's spec is also the catalogue key, so another name there selects other
  // fields.
  const std::string_view plane = form_spec.name;
  // Control names must match kRows, where the numbers do not run in step: Text4 goes with Label13.
  const ValueRow rows[] = {
      {"Text1", "Label4", air::PaintColourField(plane, "Fus/Vert Stab")},
      {"Text2", "Label5", air::PaintColourField(plane, "Wing/Hor St/Eng Mnts")},
      {"Text3", "Label7", air::PaintColourField(plane, "Nose Cone")},
      {"Text4", "Label13", air::PaintColourField(plane, "Side Stripe")},
      {"Text5", "Label14", air::PaintColourField(plane, "Wing Tank Fins")},
  };
  return MakeColourForm(screens, id, form_spec, kControls, rows);
}

}  // namespace veldanor::screens
