/*
 * Builds the dc5a description editor; row 11 plus 14 high puts its end at 25.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeDc5a(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::dc5a, "dc5a", "DC5A", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
