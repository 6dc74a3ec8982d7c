/*
 * Builds the other Learjet colour form; it shares kLearjetColourRows, so a layout change there
 * moves both.
 */
#include "screens/editing/learjet_colours.hpp"

namespace veldanor::screens {

namespace {
constexpr forms::FormSpec kForm{"lea", "LEA", kColourFormCaption, 7, 8, 17, 63, {3, 0}};
}  // namespace

std::unique_ptr<forms::Form> MakeLea(Screens& screens) {
  return MakeColourForm(screens, FormId::lea, kForm, kLearjetColourRows);
}

}  // namespace veldanor::screens
