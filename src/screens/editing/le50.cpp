/*
 * Describes one description editor in a constant record and leaves building the form to
 * MakeDescriptionEditor.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeLe50(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::le50, "le50", "LE50", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
