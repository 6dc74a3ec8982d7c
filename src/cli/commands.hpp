#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace veldanor::cli {

// Where a command writes what it was asked for, and what went wrong.
struct Output {
  std::ostream& out;
  std::ostream& err;
};

// Exit statuses, as cmp and diff have them.
inline constexpr int kSuccess = 0;
inline constexpr int kDifferent = 1;  // diff: some values differ
inline constexpr int kFailed = 1;     // set: a write failed; backup: a copy failed; table: a
                                      // file could not be read
inline constexpr int kProblems = 1;   // check: a file has a problem
inline constexpr int kTrouble = 2;    // wrong use, a file that cannot be read, a refused value

// The commands that run without a terminal. None draws; get, show and diff only read.
int ListFields(bool json, Output io);
int GetValues(const std::string& file, const std::vector<std::string>& names, Output io);
int ShowFile(const std::string& file, bool json, Output io);
int SetValues(const std::string& file, const std::vector<std::string>& assignments, Output io);
int DiffFiles(const std::string& first, const std::string& second, bool json, Output io);
int BackUp(const std::string& directory, Output io);

// Many files at once; a directory operand stands for its aircraft files. Each reads only.
enum class TableFormat { Aligned, Csv, Json };
int TableOfFiles(const std::vector<std::string>& paths, TableFormat format,
                 const std::string& field_list, Output io);
int CheckFiles(const std::vector<std::string>& paths, bool json, Output io);
// Every byte of the file in hexadecimal and as code page 437, with the fields' names; each
// field's bytes in a colour of its own when `colour` is set.
int DumpFile(const std::string& file, bool colour, Output io);

}  // namespace veldanor::cli
