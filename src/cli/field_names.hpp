#pragma once

#include "air/field_names.hpp"

namespace veldanor::cli {

// The names live with the catalogue, so that the screens' status line gives the same ones.
using air::FindField;
using air::FindPlane;
using air::HeldFor;
using air::NamedField;
using air::NamedFields;
using air::PlaneName;

}  // namespace veldanor::cli
