/*
 * Selects the description editor for this form id; all wiring is left to MakeDescriptionEditor.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeSo5a(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::so5a, "so5a", "SO5A", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
