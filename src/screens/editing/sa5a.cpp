/*
 * Supplies only what sets this description editor apart; its controls and behaviour come from
 * MakeDescriptionEditor.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeSa5a(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::sa5a, "sa5a", "SA5A", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
