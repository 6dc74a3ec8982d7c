/*
 * Checks the UTF-8 encoder and decoder against each other over all of Unicode, then the decoder
 * alone on malformed input. A decoded length of 0 is how a single decode reports a refusal;
 * decoding a whole text turns refused bytes into U+FFFD instead.
 */
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/code_points.hpp"

namespace veldanor::text {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, EveryScalarValueComesBackAsEncoded) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Reached by counting up from 0xD7FF; the jump skips 2048 values.
    if (cp == 0xD800) cp = 0xE000;  // surrogates are no scalar values
    const std::string bytes = Utf8(cp);
    const Decoded decoded = DecodeUtf8(bytes, 0);
    // Worked out here from the value alone, so that an error shared by encoder and decoder still
    // shows: 0x7FF takes two bytes, 0x800 three.
    const std::size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    ASSERT_EQ(bytes.size(), length) << Hex(cp);
    ASSERT_EQ(Utf8SequenceLength(static_cast<unsigned char>(bytes[0])), length) << Hex(cp);
    ASSERT_EQ(decoded.length, length) << Hex(cp);
    ASSERT_EQ(decoded.cp, cp) << Hex(cp);
  }
}

// The neighbours of the well-formed sequences: each starts no character.
TEST(Utf8, RefusesWhatIsNotWellFormed) {
  const struct {
    const char* what;
    std::string_view bytes;
  } kCases[] = {
      {"lone continuation byte", "\x80"sv},
      {"two-byte overlong form of U+007F", "\xC1\xBF"sv},
      {"three-byte overlong form of U+07FF", "\xE0\x9F\xBF"sv},
      {"first surrogate", "\xED\xA0\x80"sv},
      {"last surrogate", "\xED\xBF\xBF"sv},
      {"four-byte overlong form of U+FFFF", "\xF0\x8F\xBF\xBF"sv},
      {"U+110000", "\xF4\x90\x80\x80"sv},
      {"lead byte above F4", "\xF5\x80\x80\x80"sv},
      {"second byte no continuation", "\xC3\x41"sv},
      {"last byte no continuation", "\xE2\x82\x41"sv},
      {"cut short by the text's end", "\xE2\x82"sv},
  };
  for (const auto& c : kCases) EXPECT_EQ(DecodeUtf8(c.bytes, 0).length, 0u) << c.what;
  // The bytes after a view's end are not part of it.
  EXPECT_EQ(DecodeUtf8(std::string_view("\xE2\x82\xAC", 2), 0).length, 0u);
}

// After a refusal, decoding resumes at the very next byte: E2 82 z gives two replacements and
// keeps the z.
TEST(Utf8, TextGivesEachStrayByteAReplacement) {
  EXPECT_EQ(Hex(DecodeUtf8Text("a\xC3\xA9\xE2\x82\xACz"sv)), Hex(U"aé€z"));
  EXPECT_EQ(Hex(DecodeUtf8Text("a\xE2\x82z\xFF"sv)), Hex(U"a\uFFFD\uFFFDz\uFFFD"));
  EXPECT_EQ(Hex(DecodeUtf8Text("\xED\xA0\x80"sv)), Hex(U"\uFFFD\uFFFD\uFFFD"));
}

}  // namespace
}  // namespace veldanor::text
