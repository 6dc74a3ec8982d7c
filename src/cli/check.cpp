/*
 * Checks each file for problems and for the stock planes it looks made from, and prints text lines
 * or one JSON list. ForEachFile turns the operands into files and calls the lambda for each; the
 * lambda writes that file's part at once and notes in flags of the enclosing function what the
 * exit status needs. The status is worked out after the last file.
 */
#include "cli/command_support.hpp"
#include "cli/field_names.hpp"
#include "cli/values.hpp"

namespace veldanor::cli {

namespace {

using Json = nlohmann::ordered_json;

// "fs5.0a-learjet (its description reads as text)", or "unknown".
std::string BasePlaneHint(const std::vector<air::BasePlane>& planes) {
  if (planes.empty()) return "unknown";
  std::string names;
  for (const air::BasePlane plane : planes) {
    names += (names.empty() ? "" : ", ") + PlaneName(plane);
  }
  return names + (planes.size() == 1 ? " (its description reads as text)"
                                     : " (their descriptions read as text)");
}

}  // namespace

int CheckFiles(const std::vector<std::string>& paths, bool json, Output io) {
  bool trouble = false;
  bool any_problem = false;
  bool first_object = true;
  if (json) io.out << "[";
  const bool listed = ForEachFile(paths, io, [&](const std::string& path) {
    const std::optional<air::FileImage> image = ReadImage(path, io);
    if (!image) {
      // Returning leaves out this file alone: ReadImage has already said why, and the next files
      // are still checked.
      trouble = true;
      return;
    }
    const std::vector<air::Problem> problems = air::Problems(*image, std::string(BaseName(path)));
    const std::vector<air::BasePlane> planes = air::LooksMadeFrom(*image);
    any_problem = any_problem || !problems.empty();
    if (json) {
      Json listed_problems = Json::array();
      for (const air::Problem& problem : problems) {
        listed_problems.push_back({{"name", problem.name}, {"what", JsonName(problem.what)}});
      }
      Json base_planes = Json::array();
      for (const air::BasePlane plane : planes) base_planes.push_back(PlaneName(plane));
      const Json object = {{"file", JsonName(path)},
                           {"layout_code", image->layout_code()},
                           {"problems", listed_problems},
                           {"base_planes", base_planes}};
      // The flag changes only once an object is out, so an unreadable first file leaves no stray
      // comma before the second.
      io.out << (first_object ? "\n  " : ",\n  ") << object.dump();
      first_object = false;
      return;
    }
    const std::string file = PrintableName(path, io.out_terminal);
    std::string lines;
    for (const air::Problem& problem : problems) {
      lines +=
          file + ": " + problem.name + ": " + PrintableName(problem.what, io.out_terminal) + "\n";
    }
    lines += file + ": base plane: " + BasePlaneHint(planes) + "\n";
    io.out << lines;
  });
  if (json) io.out << (first_object ? "]\n" : "\n]\n");
  // Trouble outranks problems: with one unreadable file and one faulty file the status is
  // kTrouble, though the problems were printed.
  if (trouble || !listed) return kTrouble;
  return any_problem ? kProblems : kSuccess;
}

}  // namespace veldanor::cli
