// The plane name and a description, changed in a real terminal.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "e2e/tmux_support.hpp"

namespace veldanor::e2e {
namespace {

constexpr std::size_t kShift = 6;  // LayoutCode 4
constexpr std::size_t kName = 72 + kShift;
constexpr std::size_t kCe5aDescription = 2281;

// A directory of the test's own holding one aircraft file: random bytes with LayoutCode 4,
// a name with an accent, and the FS5.0a Cessna description as the file's last bytes.
class AircraftDir {
 public:
  explicit AircraftDir(std::string_view description) {
    std::string pattern = (std::filesystem::temp_directory_path() / "text-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::mt19937 random(1994);
    bytes_.resize(kCe5aDescription);
    for (char& byte : bytes_) byte = static_cast<char>(random() & 0xFF);
    bytes_[4] = 4;
    bytes_[5] = 0;
    std::string name = "Caf\x82 Plane";  // 0x82 is é in code page 437
    name.resize(30, '\0');
    bytes_.replace(kName, name.size(), name);
    bytes_ += description;
    std::ofstream(file(), std::ios::binary)
        .write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  }
  ~AircraftDir() { std::filesystem::remove_all(path_); }
  AircraftDir(const AircraftDir&) = delete;
  AircraftDir& operator=(const AircraftDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file() const { return path_ / "TEST.AIR"; }
  const std::string& original() const { return bytes_; }
  std::string now() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
  std::string bytes_;
};

// A screen row as one code point per column, so that columns can be counted.
std::u32string Columns(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(ch);
    i += length;
  }
  out.resize(80, U' ');
  return out;
}

ScreenPredicate Shows(int row, int col, std::u32string text) {
  return [=](const ScreenRows& rows) {
    return static_cast<int>(rows.size()) > row &&
           Columns(rows[static_cast<std::size_t>(row)])
                   .substr(static_cast<std::size_t>(col), text.size()) == text;
  };
}

// Opens the one file of the list and the name and reference screen from the menu.
testing::AssertionResult OpenText(TmuxSession& session) {
  if (auto shown = session.wait_for("TEST.AIR"); !shown) return shown;
  session.send_keys({"Down", "Enter"});
  if (auto shown = session.wait_for("Choose which parameter you wish to modify"); !shown)
    return shown;
  session.click(18, 30);  // "Text", Check9 at (13, 19) of the menu at (4, 8)
  return session.wait_for("Choose a white box, PRESS INSERT, then type-over text");
}

// Screen places on `text` (the whole screen, inside from row 1, column 1): the name box at
// (2, 29) is row 3, column 30; EXIT at (20, 64) has its caption on row 22.
TEST(TextEndToEnd, ThePlaneNameIsChangedByOvertypingInARealTerminal) {
  AircraftDir dir("");
  SessionOptions options;
  options.working_directory = dir.path();
  TmuxSession session(options);
  ASSERT_TRUE(OpenText(session));
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Café Plane"), "the name with its accent"));

  // The name box has the focus, its cursor on the first character.
  session.send_keys({"IC"});
  session.send_text("X\xC3\xBC");  // "Xü"
  ASSERT_TRUE(session.wait_for(Shows(3, 30, U"Xüfé Plane"), "the name overtyped"));

  session.click(22, 68);  // EXIT
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  std::string expected = dir.original();
  expected[kName] = 'X';
  expected[kName + 1] = '\x81';  // ü
  const std::string written = dir.now();
  ASSERT_EQ(written.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(written[i], expected[i]) << "byte " << i;
}

// The editor at (11, 27): its box's text from row 13, column 30; DONE's caption on row 22.
TEST(TextEndToEnd, ADescriptionWithAccentsAndLineBreaksIsShownAndEdited) {
  AircraftDir dir("Line one \x82\r\nLine two");
  SessionOptions options;
  options.working_directory = dir.path();
  TmuxSession session(options);
  ASSERT_TRUE(OpenText(session));

  session.click(3, 5);  // "FS5.0a Cessna", Check1 at (2, 2)
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Shows(13, 30, U"Line one é")(rows) && Shows(14, 30, U"Line two")(rows);
      },
      "the description on two lines"));

  // Insert mode: a character, then Enter, at the start of the description.
  session.send_text("A");
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Shows(13, 30, U"A ")(rows) && Shows(14, 30, U"Line one é")(rows) &&
               Shows(15, 30, U"Line two")(rows);
      },
      "the new first line"));

  session.click(22, 52);  // DONE
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) { return !Shows(15, 30, U"Line two")(rows); }, "the editor gone"));
  session.click(22, 68);  // EXIT, uncovered again
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  const std::string written = dir.now();
  EXPECT_EQ(written.substr(0, kCe5aDescription), dir.original().substr(0, kCe5aDescription));
  EXPECT_EQ(written.substr(kCe5aDescription), "A\r\nLine one \x82\r\nLine two");
}

}  // namespace
}  // namespace veldanor::e2e
