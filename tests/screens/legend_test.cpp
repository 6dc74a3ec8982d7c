// The values that the check command holds a file to are the ones the screens' captions offer.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "air/inspection.hpp"
#include "screens/session_support.hpp"

namespace veldanor {
namespace {

using screens::FormId;

// The number before '=' in a caption such as " 256=retractable" or "12=Brick".
int NumberOf(const std::string& caption) { return std::stoi(caption.substr(0, caption.find('='))); }

TEST(Legend, TheCheckedColoursAndGearTypesAreTheCaptionsOnes) {
  testing::Session s;
  std::set<int> colours;
  for (int i = 1; i <= 12; ++i) {
    colours.insert(
        NumberOf(s.screens().form(FormId::Clrs).label("Label" + std::to_string(i)).caption));
  }
  std::set<int> expected;
  for (int colour = air::kFirstLegendColour; colour <= air::kLastLegendColour; ++colour) {
    expected.insert(colour);
  }
  EXPECT_EQ(colours, expected);

  forms::Form& properties = s.screens().form(FormId::Acpr);
  EXPECT_EQ(properties.label("Label1").caption, " Landing Gear:");
  const std::set<int> gears{NumberOf(properties.label("Label2").caption),
                            NumberOf(properties.label("Label3").caption)};
  EXPECT_EQ(gears, std::set<int>(air::kGearTypes.begin(), air::kGearTypes.end()));
}

}  // namespace
}  // namespace veldanor
