#pragma once

#include <span>
#include <string_view>

#include "air/catalogue.hpp"
#include "forms/form.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

// One value row of an editing screen: the box the user types into, the label that shows the
// current value, and the field of the catalogue they stand for.
struct ValueRow {
  std::string_view box;    // "Text1"
  std::string_view label;  // "Label9"
  const air::Field& field;
};

// The value-row pattern: at every showing, and when the form reads again, each label shows its
// field as read now; every change of a box's text writes the converted value at once and
// shows it. A keystroke that would leave a box's text unconvertible is refused with a beep.
void WireValueRows(forms::Form& form, Screens& screens, std::span<const ValueRow> rows);

// Fills every row's label from the file, as the load steps do.
void LoadValueRows(forms::Form& form, Screens& screens, std::span<const ValueRow> rows);

}  // namespace veldanor::screens
