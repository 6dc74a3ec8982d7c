#pragma once

#include <optional>
#include <string>

#include "air/air_file.hpp"
#include "air/inspection.hpp"

namespace veldanor::app {

// The backup copy beside the open file (NAME.OLD), read once while the file is open: the
// status line looks at it at every frame, and a frame should cost no file calls of its own.
class BackupBeside {
 public:
  // Its bytes as far as the catalogue reaches; nullptr when there is none, or none that can
  // be read.
  const air::FileImage* of(const air::AirFile& file);
  // The file was closed: the next one opened, even under the same name, is read anew.
  void forget() { looked_at_.reset(); }

 private:
  std::optional<std::string> looked_at_;  // the open file's name when the backup was read
  std::optional<air::FileImage> image_;
};

}  // namespace veldanor::app
