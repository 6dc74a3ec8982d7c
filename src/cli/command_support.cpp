/*
 * Helpers that the commands share for opening files, walking operands and wording complaints.
 * Failures thrown by the air layer are caught here and become one line on the error stream and an
 * empty or false result, so a caller only has to choose its exit status.
 */
#include "cli/command_support.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "cli/values.hpp"
#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "files/listing.hpp"
#include "files/names.hpp"

namespace veldanor::cli {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info {};
  // A path that stat cannot reach counts as no directory, so ForEachFile passes it on as a file
  // and its callback meets the error.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void Complain(const Output& io, std::string_view subject, std::string_view reason) {
  io.err << "veldanor: " << PrintableName(subject, io.err_terminal) << ": " << reason << "\n";
}

std::string JsonName(std::string_view name) { return PrintableName(name, true); }

std::string Reason(const air::Failure& failure) {
  return failure.error != 0 ? files::ErrorText(failure.error) : failure.message;
}

bool Open(air::AirFile& file, const std::string& name, air::OpenMode mode, const Output& io) {
  try {
    file.open(name, mode);
    return true;
  } catch (const air::Failure& failure) {
    if (failure.error != 0) {
      Complain(io, name, files::ErrorText(failure.error));
    } else {
      // Without a system error the name decides the wording: an empty one is reported as a file
      // that does not exist.
      Complain(io, name, name.empty() ? files::ErrorText(ENOENT) : "not a regular file");
    }
    return false;
  }
}

std::optional<air::FileImage> ReadImage(const std::string& name, const Output& io) {
  air::AirFile file;
  if (!Open(file, name, air::OpenMode::ReadExisting, io)) return std::nullopt;
  try {
    return air::FileImage::Read(file);
  } catch (const air::Failure& failure) {
    Complain(io, name, Reason(failure));
    return std::nullopt;
  }
}

bool ForEachFile(const std::vector<std::string>& paths, const Output& io,
                 const std::function<void(const std::string& path)>& each) {
  bool listed = true;
  for (const std::string& path : paths) {
    if (!IsDirectory(path)) {
      each(path);
      continue;
    }
    const files::Listing listing = files::ListFiles(path, files::kAircraftFilePattern);
    if (listing.error != 0) {
      Complain(io, path, files::ErrorText(listing.error));
      // No `continue` here: names that came with a failed listing are still visited, and only the
      // result tells of the failure.
      listed = false;
    }
    // "planes/" names its files "planes/A.AIR", as a shell's completion would write the path.
    std::string directory = path;
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    // The size test above keeps "/" from being trimmed to nothing.
    for (const std::string& name : listing.names) each(files::JoinPath(directory, name));
  }
  return listed;
}

nlohmann::ordered_json JsonValue(const air::Field& field, std::string_view bytes) {
  if (air::IsText(field.kind)) return ShownValue(field, bytes);
  return air::ValueIn(field, bytes);
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // "sim/A.AIR" has its last slash at 3 and gives "A.AIR"; a path that ends in a slash gives an
  // empty name.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace veldanor::cli
