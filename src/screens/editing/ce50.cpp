/*
 * Builds the ce50 description editor, placed so that column 28 plus 52 wide makes 80.
 */
#include "screens/editing/description_editor.hpp"

namespace veldanor::screens {

std::unique_ptr<forms::Form> MakeCe50(Screens& screens) {
  static constexpr DescriptionEditor kMember{FormId::ce50, "ce50", "CE50", 11, 28};
  return MakeDescriptionEditor(screens, kMember);
}

}  // namespace veldanor::screens
