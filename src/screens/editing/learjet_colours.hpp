#pragma once

#include "screens/editing/colour_form.hpp"

namespace veldanor::screens {

// The two Learjet colour forms look exactly alike; only the words they write differ, which
// the catalogue keeps under each form's plane.
// clang-format off
inline constexpr ColourRow kLearjetColourRows[] = {
    {ColourBox("Text1",  0, 26, 0), CvMarker("Label10",  0, 37, 12),
     CurrentValue("Label4",   1, 35, 10), SurfaceCaption("Label6",   1, 4, 20, 16)},
    {ColourBox("Text2",  3, 26, 1), CvMarker("Label11",  3, 37, 13),
     CurrentValue("Label5",   4, 35, 11), SurfaceCaption("Label16",  4, 4, 20, 14)},
    {ColourBox("Text3",  6, 26, 2), CvMarker("Label8",   6, 37, 18),
     CurrentValue("Label7",   7, 35, 17), SurfaceCaption("Label17",  7, 4, 20, 15)},
    {ColourBox("Text4",  9, 26, 3), CvMarker("Label15",  9, 37, 23),
     CurrentValue("Label13", 10, 35, 21), SurfaceCaption("Label9",  10, 4, 20, 19)},
    {ColourBox("Text5", 12, 26, 4), CvMarker("Label18", 12, 37, 24),
     CurrentValue("Label14", 13, 35, 22), SurfaceCaption("Label12", 13, 4, 20, 20)},
};
// clang-format on

}  // namespace veldanor::screens
