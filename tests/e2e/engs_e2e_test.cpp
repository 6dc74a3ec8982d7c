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

void PutWord(std::string& bytes, std::size_t offset, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<char>(word & 0xFF);
  bytes[offset + 1] = static_cast<char>(word >> 8);
}

int WordAt(const std::string& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                 (static_cast<unsigned char>(bytes[offset + 1]) << 8)));
}

// A directory of the test's own holding one aircraft file of random bytes with LayoutCode 4,
// so that every value lies six bytes after its listed offset.
class AircraftDir {
 public:
  AircraftDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engs-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::mt19937 random(4711);
    bytes_.resize(2048);
    for (char& byte : bytes_) byte = static_cast<char>(random() & 0xFF);
    PutWord(bytes_, 4, 4);
    PutWord(bytes_, 240, 2);     // EngineCount
    PutWord(bytes_, 368, -498);  // OverspeedWarning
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

// True once the screen shows the text at the row and column.
ScreenPredicate Shows(int row, int col, std::u32string text) {
  return [=](const ScreenRows& rows) {
    return static_cast<int>(rows.size()) > row &&
           Columns(rows[static_cast<std::size_t>(row)])
                   .substr(static_cast<std::size_t>(col), text.size()) == text;
  };
}

bool Anywhere(const ScreenRows& rows, std::string_view text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// Screen places: the engines screen and the menu at row 4, column 8, plus one for the frame,
// plus the control's place: Label9 at (4, 34) is row 9, column 43; Label11 at (10, 34) row 15.
TEST(EngsEndToEnd, TheNumberOfEnginesIsTypedAndWrittenInARealTerminal) {
  AircraftDir dir;
  SessionOptions options;
  options.working_directory = dir.path();
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("TEST.AIR"));

  // The file list has the focus: highlight the file and open it.
  session.send_keys({"Down", "Enter"});
  ASSERT_TRUE(session.wait_for("Engines and Speed"));
  // The first choice has the focus on the menu.
  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for("Number of Engines"));
  EXPECT_TRUE(session.wait_for(Shows(9, 43, U" 2    "), "Label9 showing the file's 2"));
  EXPECT_TRUE(session.wait_for(Shows(15, 43, U"-498  "), "Label11 showing the file's -498"));

  // Text1 has the focus.
  session.send_text("4");
  ASSERT_TRUE(session.wait_for(Shows(9, 43, U" 4    "), "Label9 showing 4"));

  // A fifth digit that would overflow is refused; the program goes on.
  session.send_keys({"Tab"});
  session.send_text("49800");
  ASSERT_TRUE(session.wait_for(Shows(15, 43, U" 4980 "), "Label11 showing 4980"));
  EXPECT_TRUE(session.wait_for(Shows(15, 36, U"4980 "), "Text3 holding 4980"));
  EXPECT_GT(session.program_pid(), 0);

  session.click(7, 59);  // RETURN, Command1 at (1, 46)
  ASSERT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        return Anywhere(rows, "Choose which parameter you wish to modify") &&
               !Anywhere(rows, "Number of Engines");
      },
      "the menu in front and the engines screen gone"));

  session.click(18, 61);  // EXIT on the menu, Command2 at (12, 48)
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  std::string expected = dir.original();
  PutWord(expected, 240, 4);
  PutWord(expected, 368, 4980);
  const std::string written = dir.now();
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_EQ(WordAt(written, 240), 4);
  EXPECT_EQ(WordAt(written, 368), 4980);
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(written[i], expected[i]) << "byte " << i;
}

}  // namespace
}  // namespace veldanor::e2e
