#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "forms/form.hpp"
#include "screens/editing/value_rows.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

// The seven colour forms share one caption and stand in one place, below the legend.
inline constexpr std::string_view kColourFormCaption =
    "Choose a Box and Type a Number (CV = Current Value)";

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
                                            std::string_view caption, int tab_index) {
  return {forms::ControlKind::Label, name, row, col, 1, width, {3, 0}, caption, tab_index};
}

inline constexpr std::size_t kColourFormCommonCount = 5;

// RETURN, EXIT and the three hint lines that every colour form has, followed by the form's own
// rows. The common controls' TabIndex values run on from the boxes', from first_tab_index.
template <std::size_t N>
constexpr std::array<forms::ControlSpec, kColourFormCommonCount + N> ColourFormControls(
    int first_tab_index, const forms::ControlSpec (&rows)[N]) {
  const int t = first_tab_index;
  std::array<forms::ControlSpec, kColourFormCommonCount + N> all{{
      {forms::ControlKind::Button, "Command1", 1, 48, 3, 8, {9, 0}, "RETURN", t},
      {forms::ControlKind::Button, "Command2", 11, 48, 3, 8, {4, 0}, "EXIT", t + 1},
      {forms::ControlKind::Label, "Label1", 6, 46, 1, 12, {3, 0}, "Click RETURN", t + 2},
      {forms::ControlKind::Label, "Label2", 7, 46, 1, 12, {3, 0}, "  or EXIT", t + 3},
      {forms::ControlKind::Label, "Label3", 8, 46, 1, 12, {3, 0}, " When Done", t + 4},
  }};
  for (std::size_t i = 0; i < N; ++i) all[kColourFormCommonCount + i] = rows[i];
  return all;
}

// A colour form with its value rows wired (shown as ColourNumber, written at once) and its two
// buttons: RETURN takes the legend, the form and the plane chooser away and brings the menu
// back; EXIT ends the program.
std::unique_ptr<forms::Form> MakeColourForm(Screens& screens, FormId id,
                                            const forms::FormSpec& form_spec,
                                            std::span<const forms::ControlSpec> controls,
                                            std::span<const ValueRow> rows);

}  // namespace veldanor::screens
