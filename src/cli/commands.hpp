#pragma once

#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "air/catalogue.hpp"

namespace veldanor::cli {

// Where a command writes what it was asked for, and what went wrong.
struct Output {
  std::ostream& out;
  std::ostream& err;
  // Whether each is a terminal, where names are shown with more of their characters escaped.
  bool out_terminal = false;
  bool err_terminal = false;
  std::istream& in = std::cin;  // what apply reads when given no JSON file
};

// What a listing of fields holds, and how it is written.
struct Listing {
  bool json = false;
  std::optional<air::BasePlane> plane;  // only the fields of every plane and this one's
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
// Without names, every field with its name; several files each after a line naming it.
int GetValues(const std::vector<std::string>& files, const std::vector<std::string>& names,
              const Listing& listing, Output io);
int ShowFiles(const std::vector<std::string>& files, const Listing& listing, Output io);
int SetValues(const std::string& file, const std::vector<std::string>& assignments, Output io);
int DiffFiles(const std::string& first, const std::string& second, const Listing& listing,
              Output io);
int BackUp(const std::string& directory, Output io);
// new, copy and apply: a variant of a plane, values carried from one to another, values read
// from JSON ("-" for standard input). copy and apply write all of their fields or none.
int NewPlane(const std::string& from, const std::string& made,
             const std::optional<std::string>& plane_name, Output io);
int CopyValues(const std::string& from, const std::string& to,
               const std::vector<std::string>& names, Output io);
int ApplyValues(const std::string& file, const std::string& json, bool dry_run, Output io);

// Many files at once; a directory operand stands for its aircraft files. Each reads only.
enum class TableFormat { Aligned, Csv, Json };
int TableOfFiles(const std::vector<std::string>& paths, TableFormat format,
                 const std::string& field_list, Output io);
int CheckFiles(const std::vector<std::string>& paths, bool json, Output io);
// Every byte of the file in hexadecimal and as code page 437, with the fields' names; each
// field's bytes in a colour of its own when `colour` is set.
int DumpFile(const std::string& file, bool colour, Output io);

}  // namespace veldanor::cli
