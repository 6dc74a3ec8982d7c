/*
 * Makes a description editor by passing MakeDescriptionEditor a constant record with this form's
 * id and names.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeSo50(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::so50, "so50", "SO50", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
