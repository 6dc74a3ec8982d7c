/*
 * Passes its form id and names to MakeDescriptionEditor in a record that outlives the call.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeLe5a(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::le5a, "le5a", "LE5A", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
