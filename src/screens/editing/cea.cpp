#include "air/catalogue.hpp"
#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

constexpr forms::FormSpec kForm{"cea", "CEA", kColourFormCaption, 7, 8, 17, 63, {3, 0}};

constexpr forms::ControlSpec kRows[] = {
    ColourBox("Text1", 1, 26, 0),
    CvMarker("Label10", 1, 37, 10),
    CurrentValue("Label4", 2, 35, 8),
    SurfaceCaption("Label6", 2, 4, 20, "Fus Top/Prop Spinner", 14),

    ColourBox("Text2", 6, 26, 1),
    CvMarker("Label11", 6, 37, 11),
    CurrentValue("Label5", 7, 35, 9),
    SurfaceCaption("Label16", 7, 4, 20, "Wing/Struts", 12),

    ColourBox("Text3", 11, 26, 2),
    CvMarker("Label8", 11, 37, 16),
    CurrentValue("Label7", 12, 35, 15),
    SurfaceCaption("Label17", 12, 4, 20, "Fus Bot/Tail/Prop", 13),
};
constexpr auto kControls = ColourFormControls(3, kRows);

}  // namespace

std::unique_ptr<forms::Form> MakeCea(Screens& screens) {
  const ValueRow rows[] = {
      {"Text1", "Label4", air::PaintColourField("cea", "Fus Top/Prop Spinner")},
      {"Text2", "Label5", air::PaintColourField("cea", "Wing/Struts")},
      {"Text3", "Label7", air::PaintColourField("cea", "Fus Bot/Tail/Prop")},
  };
  return MakeColourForm(screens, FormId::cea, kForm, kControls, rows);
}

}  // namespace veldanor::screens
