/*
 * Hands MakeDescriptionEditor a static record, so the record stays alive after the form is
 * returned.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeSa50(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::sa50, "sa50", "SA50", 11, 27};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
