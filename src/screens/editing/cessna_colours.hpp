#pragma once

#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

// The two Cessna colour forms stand alike; the surfaces they name and the words they write
// are the catalogue's, under the plane each form shows.
// clang-format off
inline constexpr ColourRow kCessnaColourRows[] = {
    {ColourBox("Text1",  1, 26, 0), CvMarker("Label10",  1, 37, 10),
     CurrentValue("Label4",  2, 35,  8), SurfaceCaption("Label6",   2, 4, 20, 14)},
    {ColourBox("Text2",  6, 26, 1), CvMarker("Label11",  6, 37, 11),
     CurrentValue("Label5",  7, 35,  9), SurfaceCaption("Label16",  7, 4, 20, 12)},
    {ColourBox("Text3", 11, 26, 2), CvMarker("Label8",  11, 37, 16),
     CurrentValue("Label7", 12, 35, 15), SurfaceCaption("Label17", 12, 4, 20, 13)},
};
// clang-format on

}  // namespace veldanor::screens
