#pragma once

#include <string_view>

namespace veldanor::files {

// Names as the lists and the backup take them: raw bytes, whatever the locale, with only the
// ASCII letters folded, as the old file lists matched them.

// An ASCII capital as its small letter; any other character as it is.
char32_t FoldAscii(char32_t ch);

// A name that starts with a dot is hidden: no list shows it and no backup takes it.
bool IsHidden(std::string_view name);

// The lists' order: by name with ASCII letters folded, then by the bytes, so that names that
// differ only in case still have one order.
bool LessIgnoringCase(std::string_view a, std::string_view b);

// Whether the names are the same but for the case of their ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// '*' for any run of bytes, '?' for any one byte, letters in either case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The file list's pattern for aircraft files.
inline constexpr std::string_view kAircraftFilePattern = "*.AIR";
// A visible name that ends in ".air" in any letter case: what the file list shows of a
// regular file, and what the backup copies.
bool IsAircraftFileName(std::string_view name);

// A name that the simulator's system can give an aircraft file: 1 to 8 of the characters it
// allows in a name (letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~), a dot and AIR in any
// letter case, 12 bytes at most, as the reference file field holds.
bool IsDosAircraftName(std::string_view name);

}  // namespace veldanor::files
