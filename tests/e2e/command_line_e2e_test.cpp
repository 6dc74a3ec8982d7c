// Started with a directory or an aircraft file on its command line, in a real terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/tmux_support.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::e2e {
namespace {

using testing::PutWord;
using testing::WordAt;

constexpr std::size_t kEngines = testing::offsets::kEngineCount.offset;  // LayoutCode 3

std::string PlaneWithEngines(std::int16_t engines, std::uint32_t seed) {
  std::string bytes = testing::RandomBytes(2048, seed);
  PutWord(bytes, 4, 3);
  PutWord(bytes, kEngines, engines);
  return bytes;
}

// From the menu, opens the engines screen, sees the file's number of engines in its current
// value label (Label9, row 9, column 43) and types a new one, and goes back to the menu.
void TypeNumberOfEngines(TmuxSession& session, std::u32string shown, std::string typed) {
  // The label is six cells wide: its blanks are part of what it shows.
  const auto label = [](std::u32string text) { return text.resize(6, U' '), text; };
  session.send_keys({"Space"});
  EXPECT_TRUE(session.wait_for(Shows(9, 43, label(shown)), "the file's number of engines"));
  session.send_text(typed);
  const std::u32string written = U" " + std::u32string(typed.begin(), typed.end());
  ASSERT_TRUE(session.wait_for(Shows(9, 43, label(written)), "the typed number written"));
  session.click(7, 59);  // RETURN
  ASSERT_TRUE(session.wait_for("FILES"));
}

TEST(CommandLineEndToEnd, ADirectoryIsWhereTheStartScreenStarts) {
  AircraftDir planes(PlaneWithEngines(2, 31), "start");  // a name that the list shows whole
  SessionOptions options;                                // started in a directory of its own
  options.arguments = {planes.path().string()};
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("TEST.AIR"));
  EXPECT_TRUE(session.wait_for(planes.path().filename().string()));

  // Opened by its name in the current directory: the program is in the one it was given.
  session.send_keys({"Down", "Enter"});
  ASSERT_TRUE(session.wait_for("Engines and Speed"));
  TypeNumberOfEngines(session, U" 2", "5");
  session.click(18, 61);  // EXIT on the menu
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_EQ(WordAt(planes.now(), kEngines), 5);
  EXPECT_FALSE(std::filesystem::exists(session.working_directory() / "TEST.AIR"));
}

TEST(CommandLineEndToEnd, AnAircraftFileIsOpenedWithTheMenuShown) {
  AircraftDir planes(PlaneWithEngines(2, 32));
  const std::string second = PlaneWithEngines(7, 33);
  testing::WriteFile((planes.path() / "SECOND.AIR").string(), second);
  SessionOptions options;
  options.arguments = {(planes.path() / "SECOND.AIR").string()};
  TmuxSession session(options);

  // As if highlighted and opened with Enter: the menu is up, over the start screen.
  ASSERT_TRUE(session.wait_for(kMenuCaption));
  TypeNumberOfEngines(session, U" 7", "4");

  // FILES closes it and shows the start screen in the file's directory.
  session.click(18, 18);  // FILES, Command1 at (12, 6)
  ASSERT_TRUE(session.wait_for("COPY FILES"));
  EXPECT_TRUE(Anywhere(session.screen(), "SECOND.AIR"));
  session.click(17, 38);  // EXIT on the start screen, Command1 at (11, 26)
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  std::string expected = second;
  PutWord(expected, kEngines, 4);
  EXPECT_EQ(testing::ReadFile((planes.path() / "SECOND.AIR").string()), expected);
  EXPECT_EQ(planes.now(), planes.original());
}

}  // namespace
}  // namespace veldanor::e2e
