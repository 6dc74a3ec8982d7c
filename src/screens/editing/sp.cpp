#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

constexpr forms::FormSpec kForm{"sp", "SP", kColourFormCaption, 7, 8, 17, 63, {3, 0}};

// clang-format off
constexpr ColourRow kRows[] = {
    {ColourBox("Text1",  2, 26, 0), CvMarker("Label10",  2, 37,  9),
     CurrentValue("Label4",  3, 35, 7), SurfaceCaption("Label16",  3, 7, 17, 11)},
    {ColourBox("Text2", 10, 26, 1), CvMarker("Label11", 10, 37, 10),
     CurrentValue("Label5", 11, 35, 8), SurfaceCaption("Label17", 11, 7, 17, 12)},
};
// clang-format on

}  // namespace

// One form for the Sailplane of both simulator versions.
std::unique_ptr<forms::Form> MakeSp(Screens& screens) {
  return MakeColourForm(screens, FormId::sp, kForm, kRows);
}

}  // namespace veldanor::screens
