/*
 * Builds the cea colour form on rows shared with ce0, so moving a control there moves both.
 */
#include "screens/editing/cessna_colours.hpp"

namespace veldanor::screens {

namespace {
constexpr forms::FormSpec kForm{"cea", "CEA", kColourFormCaption, 7, 8, 17, 63, {3, 0}};
}  // namespace

std::unique_ptr<forms::Form> MakeCea(Screens& screens) {
  return MakeColourForm(screens, FormId::cea, kForm, kCessnaColourRows);
}

}  // namespace veldanor::screens
