#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "forms/form.hpp"
#include "screens/editing/value_rows.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

// A form of value rows over the menu, with its rows wired: RETURN (Command1) hides the form,
// which brings back the menu that stays shown beneath; EXIT ends the program.
std::unique_ptr<forms::Form> MakeValueForm(Screens& screens, const forms::FormSpec& form_spec,
                                           std::span<const forms::ControlSpec> controls,
                                           std::span<const ValueRow> rows,
                                           std::string_view exit_button = "Command2");

}  // namespace veldanor::screens
