#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

constexpr forms::FormSpec kForm{"D9", "D9", kColourFormCaption, 7, 8, 17, 63, {3, 0}};

// Two columns of three. Unlike the other colour forms, the "CV" marker and the current value
// stand on the row above their box.
// clang-format off
constexpr ColourRow kRows[] = {
    {ColourBox("Text1",  1, 13, 0), CvMarker("Label10",  0, 13, 17),
     CurrentValue("Label4",  0, 15, 11), SurfaceCaption("Label16",  2,  0, 12, 23)},
    {ColourBox("Text2",  6, 13, 1), CvMarker("Label11",  5, 13, 18),
     CurrentValue("Label5",  5, 15, 12), SurfaceCaption("Label17",  7,  0, 12, 24)},
    {ColourBox("Text3", 11, 13, 2), CvMarker("Label12", 10, 13, 19),
     CurrentValue("Label6", 10, 15, 13), SurfaceCaption("Label18", 12,  0, 12, 25)},
    {ColourBox("Text4",  1, 35, 3), CvMarker("Label13",  0, 35, 20),
     CurrentValue("Label7",  0, 37, 14), SurfaceCaption("Label19",  2, 22, 12, 26)},
    {ColourBox("Text5",  6, 35, 4), CvMarker("Label14",  5, 35, 21),
     CurrentValue("Label8",  5, 37, 15), SurfaceCaption("Label20",  7, 22, 12, 27)},
    {ColourBox("Text6", 11, 35, 5), CvMarker("Label15", 10, 35, 22),
     CurrentValue("Label9", 10, 37, 16), SurfaceCaption("Label21", 12, 22, 12, 28)},
};
// clang-format on

}  // namespace

// One form for the DC-9 of both simulator versions.
std::unique_ptr<forms::Form> MakeD9(Screens& screens) {
  return MakeColourForm(screens, FormId::D9, kForm, kRows);
}

}  // namespace veldanor::screens
