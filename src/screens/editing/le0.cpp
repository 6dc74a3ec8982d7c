/*
 * Builds one of the two Learjet colour forms: its own id and names, with the shared row table.
 */
#include "screens/editing/learjet_colours.hpp"

namespace veldanor::screens {

namespace {
constexpr forms::FormSpec kForm{"le0", "LE0", kColourFormCaption, 7, 8, 17, 63, {3, 0}};
}  // namespace

std::unique_ptr<forms::Form> MakeLe0(Screens& screens) {
  return MakeColourForm(screens, FormId::le0, kForm, kLearjetColourRows);
}

}  // namespace veldanor::screens
