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

// A directory of the test's own holding one aircraft file of random bytes.
class AircraftDir {
 public:
  explicit AircraftDir(std::size_t size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "colours-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::mt19937 random(20240);
    bytes_.resize(size);
    for (char& byte : bytes_) byte = static_cast<char>(random() & 0xFF);
    std::ofstream(file(), std::ios::binary).write(bytes_.data(), static_cast<long>(size));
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

void PutWord(std::string& bytes, std::size_t offset, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<char>(word & 0xFF);
  bytes[offset + 1] = static_cast<char>(word >> 8);
}

// The stored word of a colour number.
int Stored(int colour) { return colour - 4096; }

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

// Screen places below are the form's position plus one for its frame plus the control's place,
// with a click on a control's middle: the menu and the chooser at row 4, column 8; the legend
// at row 1; the colour forms at row 7, column 8.
TEST(ColoursEndToEnd, ALearjetsColoursAreTypedAndWrittenInARealTerminal) {
  AircraftDir dir(2048);
  SessionOptions options;
  options.working_directory = dir.path();
  TmuxSession session(options);
  ASSERT_TRUE(session.wait_for("TEST.AIR"));

  // The file list has the focus: highlight the file and open it.
  session.send_keys({"Down", "Enter"});
  ASSERT_TRUE(session.wait_for("External Colors"));

  session.click(15, 50);  // "External Colors", Check8 at (10, 36)
  ASSERT_TRUE(session.wait_for("Carefully Choose Which Plane You Are Coloring"));
  session.click(15, 34);  // "FS5.0a Learjet", Check7 at (10, 21)
  ASSERT_TRUE(session.wait_for("COLOR NUMBERS"));
  ASSERT_TRUE(session.wait_for("Wing Tank Fins"));
  EXPECT_TRUE(session.wait_for(Shows(1, 32, U" COLOR NUMBERS "), "the legend's caption on row 1"));
  EXPECT_TRUE(
      session.wait_for(Shows(7, 13, U" Choose a Box and Type a Number (CV = Current Value) "),
                       "the colour form's caption on row 7"));

  // "2=Dark Gray" and "3=Light Gray" share one colour; "1=Black" and "4=White" have others.
  const StyledRows styled = session.styled_screen();
  ASSERT_GE(styled.size(), 6u);
  EXPECT_EQ(styled[3][18].fore, styled[4][18].fore);
  EXPECT_NE(styled[2][18].fore, styled[3][18].fore);
  EXPECT_NE(styled[5][18].fore, styled[3][18].fore);

  // Text1 has the focus: by keyboard into the first box and, after a Tab, the second.
  session.send_text("5");
  ASSERT_TRUE(session.wait_for(Shows(9, 44, U" 5 "), "Label4 showing 5"));
  session.send_keys({"Tab"});
  session.send_text("12");
  ASSERT_TRUE(session.wait_for(Shows(12, 44, U" 12 "), "Label5 showing 12"));
  // By mouse into the last box, Text5 at (12, 26).
  session.click(21, 39);
  session.send_text("9");
  ASSERT_TRUE(session.wait_for(Shows(21, 44, U" 9 "), "Label14 showing 9"));

  session.click(10, 61);  // RETURN, Command1 at (1, 48)
  ASSERT_TRUE(session.wait_for("Choose which parameter you wish to modify"));
  EXPECT_TRUE(session.wait_for(
      [](const ScreenRows& rows) {
        for (const std::string& row : rows)
          if (row.find("COLOR NUMBERS") != std::string::npos ||
              row.find("Carefully") != std::string::npos)
            return false;
        return true;
      },
      "the legend and the chooser gone"));

  session.click(18, 61);  // EXIT on the menu, Command2 at (12, 48)
  ASSERT_TRUE(session.wait_exit());
  EXPECT_EQ(session.exit_status(), 0);

  std::string expected = dir.original();
  PutWord(expected, 172, Stored(5));
  PutWord(expected, 174, Stored(12));
  PutWord(expected, 180, Stored(9));
  const std::string written = dir.now();
  ASSERT_EQ(written.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(written[i], expected[i]) << "byte " << i;
}

}  // namespace
}  // namespace veldanor::e2e
