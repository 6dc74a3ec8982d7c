#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "screens/screens.hpp"
#include "support/field_offsets.hpp"

namespace veldanor::testing {

// What one run of the command line gave.
struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The command line in this process, as main runs it: the words after the program's name.
// With terminal, as if standard output and error were terminals.
CommandRun RunHere(const std::vector<std::string>& words, bool terminal = false);
// The same with the input as its standard input.
CommandRun RunHereWithInput(const std::vector<std::string>& words, const std::string& input);

// The real binary, in a child with its output caught, in the directory (empty: this one),
// with a file size limit in bytes when one is given.
CommandRun RunBinary(const std::vector<std::string>& words, const std::string& directory = "",
                     std::optional<long> file_size_limit = std::nullopt);

// The real binary under strace with the options ({"-e", "inject=fsync:error=EIO"}), with
// LeakSanitizer off, which cannot work under a tracer; and strace's log. None when the log is
// empty: strace is missing, may not trace here, or saw none of the calls it traces.
struct TracedRun {
  CommandRun run;
  std::string log;
};
std::optional<TracedRun> RunBinaryTraced(const std::vector<std::string>& strace_options,
                                         const std::vector<std::string>& words,
                                         const std::string& directory = "");

// Every field name of the command line with the bytes that the file format gives it, and the
// screen box that writes the same field.
struct FieldCase {
  const char* name;
  offsets::Field field;
  screens::FormId form;
  const char* box;
};
void PrintTo(const FieldCase& c, std::ostream* os);
const std::vector<FieldCase>& FieldCases();
// The name as a test's name may hold it: "engine_thrust_fs5_0a_learjet".
std::string TestName(const FieldCase& c);

// A text and the NUL bytes that fill it to the width, as a field holds it.
std::string Filled(const std::string& text, std::size_t width);

// The nth positioned write of the file layer, counted from the object's making, fails with
// EIO, for as long as the object lives; the others are made as usual.
class FailingWrite {
 public:
  explicit FailingWrite(int nth);
  ~FailingWrite();
  FailingWrite(const FailingWrite&) = delete;
  FailingWrite& operator=(const FailingWrite&) = delete;
};

// The layouts of the files the commands are tried on.
using Layout = offsets::Layout;
inline constexpr Layout kLayouts[] = {offsets::kLayout3, offsets::kLayout4, offsets::kLayout5};

}  // namespace veldanor::testing
