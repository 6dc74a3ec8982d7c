#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "screens/screens.hpp"

namespace veldanor::testing {

// What one run of the command line gave.
struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The command line in this process, as main runs it: the words after the program's name.
CommandRun RunHere(const std::vector<std::string>& words);

// The real binary, in a child with its output caught, in the directory (empty: this one),
// with a file size limit in bytes when one is given.
CommandRun RunBinary(const std::vector<std::string>& words, const std::string& directory = "",
                     std::optional<long> file_size_limit = std::nullopt);

// Every field name of the command line with the bytes that the file format gives it, written
// out by hand, and the screen box that writes the same field.
enum class CaseKind { Word, Pair, Colour, Text };
struct FieldCase {
  const char* name;
  CaseKind kind;
  std::size_t offset;  // a pair's first word; the second follows it
  bool shifts;         // moves with LayoutShift
  std::size_t width;   // bytes of a text
  screens::FormId form;
  const char* box;
};
void PrintTo(const FieldCase& c, std::ostream* os);
const std::vector<FieldCase>& FieldCases();
// The name as a test's name may hold it: "engine_thrust_fs5_0a_learjet".
std::string TestName(const FieldCase& c);

// The layout codes of known files and the shift each gives.
struct Layout {
  std::int16_t code;
  std::size_t shift;
};
void PrintTo(const Layout& layout, std::ostream* os);
inline constexpr Layout kLayouts[] = {{3, 0}, {4, 6}, {5, 12}};

}  // namespace veldanor::testing
