/*
 * Builds the Camel's colour form from three rows of names and positions; captions and fields come
 * from the catalogue in the same order, so a fourth row without a fourth paint colour makes the
 * build throw.
 */
#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

namespace {

// Row 7 is the first one free below the legend, which covers rows 1 to 6.
constexpr forms::FormSpec kForm{"ca", "CA", kColourFormCaption, 7, 8, 17, 63, {3, 0}};

// clang-format off
constexpr ColourRow kRows[] = {
    {ColourBox("Text1",  1, 26, 0), CvMarker("Label10",  1, 37, 10),
     CurrentValue("Label4",  2, 35,  8), SurfaceCaption("Label16",  2, 7, 17, 12)},
    {ColourBox("Text2",  6, 26, 1), CvMarker("Label11",  6, 37, 11),
     CurrentValue("Label5",  7, 35,  9), SurfaceCaption("Label17",  7, 7, 17, 13)},
    {ColourBox("Text3", 11, 26, 2), CvMarker("Label8",  11, 37, 16),
     CurrentValue("Label7", 12, 35, 15), SurfaceCaption("Label6",  12, 7, 17, 14)},
};
// clang-format on

}  // namespace

// One form for the Camel of both simulator versions.
std::unique_ptr<forms::Form> MakeCa(Screens& screens) {
  return MakeColourForm(screens, FormId::ca, kForm, kRows);
}

}  // namespace veldanor::screens
