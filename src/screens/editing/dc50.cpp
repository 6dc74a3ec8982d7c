/*
 * Builds the dc50 description editor, whose bytes le50 can also change, hence the reload on
 * activation.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeDc50(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::dc50, "dc50", "DC50", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
