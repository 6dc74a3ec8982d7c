#include "air/catalogue.hpp"
#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

constexpr forms::FormSpec kForm{"lea", "LEA", kColourFormCaption, 7, 8, 17, 63, {3, 0}};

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

// Looks exactly like the FS5.0 Learjet's form, but this plane keeps its colours at other words.
std::unique_ptr<forms::Form> MakeLea(Screens& screens) {
  const ValueRow rows[] = {
      {"Text1", "Label4", air::PaintColourField("lea", "Fus/Vert Stab")},
      {"Text2", "Label5", air::PaintColourField("lea", "Wing/Hor St/Eng Mnts")},
      {"Text3", "Label7", air::PaintColourField("lea", "Nose Cone")},
      {"Text4", "Label13", air::PaintColourField("lea", "Side Stripe")},
      {"Text5", "Label14", air::PaintColourField("lea", "Wing Tank Fins")},
  };
  return MakeColourForm(screens, FormId::lea, kForm, kControls, rows);
}

}  // namespace veldanor::screens
