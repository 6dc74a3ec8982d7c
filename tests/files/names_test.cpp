// Which names the lists and the backup take, and their order: raw bytes, ASCII letters folded.

#include "files/names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace veldanor {
namespace {

TEST(AircraftFileName, OnlyVisibleNamesEndingInAirAreTaken) {
  const struct {
    const char* name;
    bool taken;
  } kCases[] = {
      {"SIM1.AIR", true}, {"x.aIr", true},      {"a.b.air", true}, {".air", false},
      {".x.air", false},  {"x.airs", false},    {"xair", false},   {"x.ai", false},
      {"AIR", false},     {"x.AIR.bak", false}, {"x.old", false},  {"x.a1r", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(files::IsAircraftFileName(c.name), c.taken) << c.name;
}

TEST(NamePattern, StarAndQuestionMarkMatchAnyBytesAndLettersEitherCase) {
  const struct {
    std::string name;
    const char* pattern;
    bool matches;
  } kCases[] = {
      {"SIM1.AIR", "*.AIR", true},
      {"sim1.air", "*.AIR", true},
      {"x.air.air", "*.AIR", true},  // the star gives back what the tail needs
      {"x.air.bak", "*.AIR", false},
      {"\xC1.AIR", "*.AIR", true},  // any byte under the star
      {"SIM1.AIR", "SIM?.AIR", true},
      {"SIM.AIR", "SIM?.AIR", false},
      {"", "*", true},
      {"a", "", false},
      {"abc", "a*c*", true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(files::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// The lists' order; each pair is in order, and so is never the other way round.
TEST(NameOrder, LettersFoldToLowerCaseThenTheBytesDecide) {
  const struct {
    std::string first;
    std::string second;
  } kCases[] = {
      {"a", "B"},
      {"B", "c"},
      {"B", "b"},     // the same but for case: by the bytes, capitals first
      {"_", "A"},     // '_' lies between the capitals and the small letters
      {"ab", "AB_"},  // a name before the longer ones it begins
      {"Z.AIR", "zeta.AIR"},
      {"\xC1", "\xE1"},  // bytes above 0x7F keep their order, folded by no locale
      {"z", "\xC1"},
  };
  for (const auto& c : kCases) {
    EXPECT_TRUE(files::LessIgnoringCase(c.first, c.second)) << c.first << " < " << c.second;
    EXPECT_FALSE(files::LessIgnoringCase(c.second, c.first)) << c.second << " < " << c.first;
  }
  EXPECT_FALSE(files::LessIgnoringCase("same", "same"));
}

}  // namespace
}  // namespace veldanor
