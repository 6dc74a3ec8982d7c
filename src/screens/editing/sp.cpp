#include "air/catalogue.hpp"
#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

constexpr forms::FormSpec kForm{"sp", "SP", kColourFormCaption, 7, 8, 17, 63, {3, 0}};

constexpr forms::ControlSpec kRows[] = {
    ColourBox("Text1", 2, 26, 0),
    CvMarker("Label10", 2, 37, 9),
    CurrentValue("Label4", 3, 35, 7),
    SurfaceCaption("Label16", 3, 7, 17, "Wing/Stab/Fus Top", 11),

    ColourBox("Text2", 10, 26, 1),
    CvMarker("Label11", 10, 37, 10),
    CurrentValue("Label5", 11, 35, 8),
    SurfaceCaption("Label17", 11, 7, 17, "Canopy/Fus Bottom", 12),
};
constexpr auto kControls = ColourFormControls(2, kRows);

}  // namespace

// One form for the Sailplane of both simulator versions.
std::unique_ptr<forms::Form> MakeSp(Screens& screens) {
  const ValueRow rows[] = {
      {"Text1", "Label4", air::PaintColourField("sp", "Wing/Stab/Fus Top")},
      {"Text2", "Label5", air::PaintColourField("sp", "Canopy/Fus Bottom")},
  };
  return MakeColourForm(screens, FormId::sp, kForm, kControls, rows);
}

}  // namespace veldanor::screens
