#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "air/air_file.hpp"
#include "air/catalogue.hpp"

namespace veldanor::cli {

// A text field's bytes as the command line shows them: code page 437 as UTF-8, the trailing
// NUL fill left out, other control bytes as \xNN. A backslash that would read as such an
// escape is written \x5C, so that TextBytes gives back exactly the bytes shown.
std::string ShownText(std::string_view bytes);

// A text given on the command line, UTF-8 with \xNN escapes for raw bytes, as the bytes of
// code page 437 that typing it would give. Fails for a character that code page 437 has no
// byte for, and for text that is no UTF-8.
struct TextBytes {
  std::string bytes;
  std::string error;  // empty when the text encodes
};
TextBytes EncodeText(std::string_view utf8);

// A number as a script gives it, read strictly: after the blanks around it are trimmed, the
// whole text must be one number as a box reads it (decimal with a sign, a point and an
// exponent; &H, &O and & forms), where a box reads the number it begins with and takes
// letters for 0. The value is then the one typing the text into a box gives.
struct StrictNumber {
  std::int16_t value = 0;
  std::string error;  // why the text is refused ("not a number: 'x' after 3"); empty: it is not
  bool ok() const { return error.empty(); }
};
StrictNumber ReadStrictNumber(std::string_view text);

// A name from the system (a file's, an argument) for a message or a listing: valid UTF-8 stays,
// control characters and stray bytes become \xNN, so nothing printed drives the terminal. For
// a terminal (and in JSON), so do the bytes of format characters, which reorder or hide what
// follows them (bidirectional overrides, zero-width spaces, the byte order mark).
std::string PrintableName(std::string_view raw, bool terminal = false);
// Whether the code point reorders or hides text without a glyph of its own.
bool IsInvisibleFormat(char32_t cp);

// The field's value as its current-value label or box shows it, without the label's leading
// blank: "-7", "4096" for a colour word holding 0, "Cessna 182" for a text; from the file, or
// from the bytes of its extent (air::Extent) as read at the field's offset.
std::string ShownValue(const air::AirFile& file, const air::Field& field);
std::string ShownValue(const air::Field& field, std::string_view bytes);

// Lower-case hexadecimal digits, two for each byte.
std::string Hex(std::string_view bytes);

// The number of characters (UTF-8 code points), the columns that a listing gives the text.
std::size_t Characters(std::string_view text);
// Pads with blanks to the width in characters, for aligned columns.
std::string PadRight(std::string text, std::size_t width);

}  // namespace veldanor::cli
