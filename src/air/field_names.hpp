#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "air/catalogue.hpp"

namespace veldanor::air {

// A field of the catalogue under the name that scripts use: the catalogue's own name in lower
// case with hyphens ("engine-count"), and for a field that depends on the stock plane, the
// plane after a colon ("engine-thrust:fs5.0a-learjet", "colour-nose-cone:fs5.0-learjet").
struct NamedField {
  std::string name;
  Field field;
  // The stock planes whose field these bytes are in this meaning; empty: every plane.
  std::vector<BasePlane> planes;
  // What the field is, as the screen labels it ("Dry Weight", "Thrust, FS5.0a Learjet"), and
  // the unit where the screen names one ("lbs"); empty when it names none.
  std::string meaning;
  std::string unit;
};

// Every name, in the catalogue's order: the flight values, name and reference file, thrust,
// horsepower, the colours and the descriptions.
std::span<const NamedField> NamedFields();
// The field of that name; nullptr when there is none.
const NamedField* FindField(std::string_view name);

// The names of a field of the catalogue: one for a field that every plane has, one per plane
// for bytes that several stock planes share (a DC-9 colour serves both versions).
std::vector<const NamedField*> NamesOf(const Field& field);

// The plane of that name ("fs5.0a-dc-9"); none when there is none.
std::optional<BasePlane> FindPlane(std::string_view name);
// Whether a listing for the plane (none: every plane) holds the field.
bool HeldFor(const NamedField& field, std::optional<BasePlane> plane);

// "fs5.0a-dc-9": the plane as the screens name it, in lower case with hyphens.
std::string PlaneName(BasePlane plane);

}  // namespace veldanor::air
