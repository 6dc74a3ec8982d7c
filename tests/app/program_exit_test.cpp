/*
 * Checks the wording of a failure report, and that both ways of ending the program do so by
 * throwing a ProgramExit that carries the status and the report's parts.
 */
#include "app/program_exit.hpp"

#include <gtest/gtest.h>

#include <string>

namespace veldanor::app {
namespace {

// The module is padded with blanks to 8 characters, so ENGS gets four more and an empty name gives
// eight. Both address parts are four upper-case hexadecimal digits with leading zeros.
TEST(FailureReport, NamesMessageModuleAndAddress) {
  const struct {
    ProgramExit exit;
    std::string report;
  } kCases[] = {
      {{255, "Overflow", "ENGS", 2, 0x0203}, "Overflow in module ENGS     at address 0002:0203"},
      {{255, "Bad file name or number", "TESTFORM", 0, 0x0301},
       "Bad file name or number in module TESTFORM at address 0000:0301"},
      {{255, "Disk full", "D9", 0xABCD, 0xEF01},
       "Disk full in module D9       at address ABCD:EF01"},
      {{255, "Type mismatch", "", 0xFFFF, 0},
       "Type mismatch in module          at address FFFF:0000"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FailureReport(c.exit), c.report);
  }
}

TEST(ProgramEnd, EndProgramUnwindsWithStatusZeroAndNoMessage) {
  try {
    EndProgram();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.message, "");
    return;
  }
  // Reached only if nothing was thrown, since the handler returns.
  ADD_FAILURE() << "EndProgram returned";
}

TEST(ProgramEnd, StopWithFailureUnwindsWithStatus255AndTheReportsParts) {
  try {
    StopWithFailure("Path not found", "TESTFORM", 0, 0x0401);
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
    EXPECT_EQ(FailureReport(exit), "Path not found in module TESTFORM at address 0000:0401");
    return;
  }
  ADD_FAILURE() << "StopWithFailure returned";
}

}  // namespace
}  // namespace veldanor::app
