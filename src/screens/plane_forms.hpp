#pragma once

#include <algorithm>
#include <array>
#include <stdexcept>

#include "air/catalogue.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

// Which forms show each stock plane: its colour form and its description editor. One DC-9,
// Sailplane and Camel colour form serves both simulator versions.
struct PlaneForms {
  air::BasePlane plane;
  FormId colours;
  FormId description;
};
// clang-format off
inline constexpr std::array<PlaneForms, 10> kPlaneForms{{
    {air::BasePlane::Fs50Cessna,     FormId::ce0, FormId::ce50},
    {air::BasePlane::Fs50aCessna,    FormId::cea, FormId::ce5a},
    {air::BasePlane::Fs50Learjet,    FormId::le0, FormId::le50},
    {air::BasePlane::Fs50aLearjet,   FormId::lea, FormId::le5a},
    {air::BasePlane::Fs50Dc9,        FormId::D9,  FormId::dc50},
    {air::BasePlane::Fs50aDc9,       FormId::D9,  FormId::dc5a},
    {air::BasePlane::Fs50Sailplane,  FormId::sp,  FormId::sa50},
    {air::BasePlane::Fs50aSailplane, FormId::sp,  FormId::sa5a},
    {air::BasePlane::Fs50Camel,      FormId::ca,  FormId::so50},
    {air::BasePlane::Fs50aCamel,     FormId::ca,  FormId::so5a},
}};
// clang-format on

namespace plane_forms_detail {
template <class Matches>
constexpr const PlaneForms& Find(Matches matches, const char* none) {
  const auto* found = std::find_if(kPlaneForms.begin(), kPlaneForms.end(), matches);
  if (found == kPlaneForms.end()) throw std::out_of_range(none);
  return *found;
}
}  // namespace plane_forms_detail

constexpr const PlaneForms& FormsOf(air::BasePlane plane) {
  return plane_forms_detail::Find([plane](const PlaneForms& forms) { return forms.plane == plane; },
                                  "no forms for the plane");
}

// The plane a description editor shows; throws std::out_of_range for another form.
constexpr air::BasePlane DescriptionPlane(FormId editor) {
  return plane_forms_detail::Find(
             [editor](const PlaneForms& forms) { return forms.description == editor; },
             "not a description editor")
      .plane;
}

// A plane whose colours a colour form shows (the first, where it serves two); throws
// std::out_of_range for another form.
constexpr air::BasePlane ColourPlane(FormId colour_form) {
  return plane_forms_detail::Find(
             [colour_form](const PlaneForms& forms) { return forms.colours == colour_form; },
             "not a colour form")
      .plane;
}

}  // namespace veldanor::screens
