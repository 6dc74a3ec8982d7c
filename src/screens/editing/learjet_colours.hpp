#pragma once

#include <memory>

#include "forms/form.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

// The two Learjet colour forms look exactly alike; only the words they write differ, which
// the catalogue keeps under each form's name.
std::unique_ptr<forms::Form> MakeLearjetColourForm(Screens& screens, FormId id,
                                                   const forms::FormSpec& form_spec);

}  // namespace veldanor::screens
