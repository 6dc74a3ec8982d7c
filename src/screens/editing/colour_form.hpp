#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "forms/form.hpp"
#include "screens/editing/value_rows.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

// The seven colour forms share one caption and stand in one place, below the legend.
inline constexpr std::string_view kColourFormCaption =
    "Choose a Box and Type a Number (CV = Current Value)";

// Where one value row of a colour form stands. What it stands for is the catalogue's: a form's
// n-th row names and writes the n-th paint colour of the plane it shows (screens/plane_forms.hpp).
struct ColourRow {
  forms::ControlSpec box;
  forms::ControlSpec cv_marker;
  forms::ControlSpec current_value;
  forms::ControlSpec surface;  // captioned with the surface's name from the catalogue
};

// The four controls of a value row, sized and coloured alike on every colour form.
constexpr forms::ControlSpec ColourBox(std::string_view name, int row, int col, int tab_index) {
  return {forms::ControlKind::TextBox, name, row, col, 3, 8, {3, 0}, "", tab_index};
}
constexpr forms::ControlSpec CvMarker(std::string_view name, int row, int col, int tab_index) {
  return {forms::ControlKind::Label, name, row, col, 1, 2, {3, 4}, "CV", tab_index};
}
constexpr forms::ControlSpec CurrentValue(std::string_view name, int row, int col, int tab_index) {
  return {forms::ControlKind::Label, name, row, col, 1, 6, {7, 4}, "", tab_index};
}
constexpr forms::ControlSpec SurfaceCaption(std::string_view name, int row, int col, int width,
                                            int tab_index) {
  return {forms::ControlKind::Label, name, row, col, 1, width, {3, 0}, "", tab_index};
}

// Each row's box and current value with the word of its paint colour.
std::vector<ValueRow> ColourValueRows(FormId form, std::span<const ColourRow> rows);

// A colour form: RETURN, EXIT and the three hint lines that every colour form has, then the
// form's rows, wired (shown as ColourNumber, written at once). RETURN takes the legend, the form
// and the plane chooser away and brings the menu back; EXIT ends the program.
std::unique_ptr<forms::Form> MakeColourForm(Screens& screens, FormId id,
                                            const forms::FormSpec& form_spec,
                                            std::span<const ColourRow> rows);

}  // namespace veldanor::screens
