#include "air/catalogue.hpp"
#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

constexpr forms::FormSpec kForm{"D9", "D9", kColourFormCaption, 7, 8, 17, 63, {3, 0}};

// Two columns of three. Unlike the other colour forms, the "CV" marker and the current value
// stand on the row above their box.
constexpr forms::ControlSpec kRows[] = {
    ColourBox("Text1", 1, 13, 0),       CvMarker("Label10", 0, 13, 17),
    CurrentValue("Label4", 0, 15, 11),  SurfaceCaption("Label16", 2, 0, 12, "Fus/Wng/Stab", 23),

    ColourBox("Text2", 6, 13, 1),       CvMarker("Label11", 5, 13, 18),
    CurrentValue("Label5", 5, 15, 12),  SurfaceCaption("Label17", 7, 0, 12, "Tail Triang.", 24),

    ColourBox("Text3", 11, 13, 2),      CvMarker("Label12", 10, 13, 19),
    CurrentValue("Label6", 10, 15, 13), SurfaceCaption("Label18", 12, 0, 12, "Window Strip", 25),

    ColourBox("Text4", 1, 35, 3),       CvMarker("Label13", 0, 35, 20),
    CurrentValue("Label7", 0, 37, 14),  SurfaceCaption("Label19", 2, 22, 12, "Night Window", 26),

    ColourBox("Text5", 6, 35, 4),       CvMarker("Label14", 5, 35, 21),
    CurrentValue("Label8", 5, 37, 15),  SurfaceCaption("Label20", 7, 22, 12, "Gear/Nose/Ex", 27),

    ColourBox("Text6", 11, 35, 5),      CvMarker("Label15", 10, 35, 22),
    CurrentValue("Label9", 10, 37, 16), SurfaceCaption("Label21", 12, 22, 12, "Engines", 28),
};
constexpr auto kControls = ColourFormControls(6, kRows);

}  // namespace

// One form for the DC-9 of both simulator versions.
std::unique_ptr<forms::Form> MakeD9(Screens& screens) {
  const ValueRow rows[] = {
      {"Text1", "Label4", air::PaintColourField("D9", "Fus/Wng/Stab")},
      {"Text2", "Label5", air::PaintColourField("D9", "Tail Triang.")},
      {"Text3", "Label6", air::PaintColourField("D9", "Window Strip")},
      {"Text4", "Label7", air::PaintColourField("D9", "Night Window")},
      {"Text5", "Label8", air::PaintColourField("D9", "Gear/Nose/Ex")},
      {"Text6", "Label9", air::PaintColourField("D9", "Engines")},
  };
  return MakeColourForm(screens, FormId::D9, kForm, kControls, rows);
}

}  // namespace veldanor::screens
