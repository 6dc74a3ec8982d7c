/*
 * Builds the ce5a description editor; the id picks the plane, the numbers only its place.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeCe5a(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::ce5a, "ce5a", "CE5A", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
