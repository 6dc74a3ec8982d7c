// How texts go between the file's code page 437 bytes and the command line's UTF-8.

#include "cli/values.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/files.hpp"

namespace veldanor::cli {
namespace {

TEST(ShownText, CodePage437AsUtf8WithControlBytesEscapedAndTheFillLeftOut) {
  const struct {
    std::string bytes;
    std::string shown;
  } kCases[] = {
      {"", ""},
      {std::string("Cessna\0\0\0", 9), "Cessna"},
      {std::string("\0\0", 2), ""},
      {std::string("A\0B\0", 4), "A\\x00B"},
      {"Line\r\nTwo\t\x1b[2J", "Line\\x0D\\x0ATwo\\x09\\x1B[2J"},
      {"\x7f\x80\x82\xe1\xf8\xfd\xff", "\\x7F\u00c7\u00e9\u00df\u00b0\u00b2\u00a0"},
      {"C:\\SIM\\X.AIR", "C:\\SIM\\X.AIR"},  // a backslash that reads as no escape stays
      {"\\x41 \\xZZ \\X0f \\x4", "\\x5Cx41 \\xZZ \\x5CX0f \\x4"},
      {"\\\x01", "\\\\x01"},  // the backslash stays: an escape follows it, not hex digits
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ShownText(c.bytes), c.shown);
  }
}

TEST(EncodeText, Utf8AndEscapesGiveCodePage437Bytes) {
  const struct {
    std::string argument;
    std::string bytes;
  } kCases[] = {
      {"", ""},
      {"Cessna 182", "Cessna 182"},
      {"Caf\u00e9 \u00bd \u2265 \u263a \u2302 \u00a0", "Caf\x82 \xab \xf2 \x01 \x7f \xff"},
      {"\u03b2\u00df", "\xe1\xe1"},  // beta is typed as the sharp s's byte, as on the screen
      {"\\x00\\x0d\\x0A\\xFf", std::string("\0\r\n\xff", 4)},
      {"C:\\SIM \\x4 \\xg1 \\", "C:\\SIM \\x4 \\xg1 \\"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    const TextBytes encoded = EncodeText(c.argument);
    EXPECT_EQ(encoded.error, "");
    EXPECT_EQ(encoded.bytes, c.bytes);
  }
}

TEST(EncodeText, RefusesWhatCodePage437CannotHoldAndWhatIsNoUtf8) {
  const struct {
    std::string argument;
    std::string error;
  } kCases[] = {
      {"price \u20ac", "'\u20ac' (U+20AC) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"tab\there", "(U+0009) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"line\n", "(U+000A) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"\x1b", "(U+001B) has no code page 437 byte (write a raw byte as \\xNN)"},
      {"\xff", "not UTF-8 text (write a raw byte as \\xNN)"},
      {"\xc3", "not UTF-8 text (write a raw byte as \\xNN)"},
      {"\xc0\xaf", "not UTF-8 text (write a raw byte as \\xNN)"},  // an overlong slash
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(EncodeText(c.argument).error, c.error);
  }
}

// Whatever a field holds, what get shows of it is what set takes to write it again.
TEST(ShownText, EveryByteComesBackThroughEncodeText) {
  std::string every_byte;
  for (int byte = 1; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  std::string cases[] = {every_byte, std::string("\0x", 2), "\\x5c\\x41\\\\x41\\x4"};
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    std::string bytes = testing::RandomBytes(1 + seed % 40, seed);
    // Backslashes and hex digits close together, where escapes are easily misread.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] & 1) bytes[i] = "\\xX0aF9"[static_cast<unsigned char>(bytes[i]) % 7];
    }
    if (bytes.back() == '\0') bytes.back() = 'z';
    const std::string shown = ShownText(bytes);
    const TextBytes back = EncodeText(shown);
    ASSERT_EQ(back.error, "") << shown;
    ASSERT_EQ(back.bytes, bytes) << shown;
  }
  for (const std::string& bytes : cases) {
    const TextBytes back = EncodeText(ShownText(bytes));
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.bytes, bytes);
  }
}

TEST(PrintableName, ControlsAndStrayBytesAreEscapedTheRestStays) {
  EXPECT_EQ(PrintableName("SIM1.AIR"), "SIM1.AIR");
  EXPECT_EQ(PrintableName("fl\u00fcg \u98db.air"), "fl\u00fcg \u98db.air");
  EXPECT_EQ(PrintableName("bad\x1b[2J\x07.air"), "bad\\x1B[2J\\x07.air");
  EXPECT_EQ(PrintableName("\xff\xc2\x85x"), "\\xFF\\xC2\\x85x");  // a stray byte and C1 NEL
}

}  // namespace
}  // namespace veldanor::cli
