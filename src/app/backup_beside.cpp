/*
 * Finds the backup beside the open file and keeps the outcome under that file's name, so that
 * later calls with the same name touch no file.
 */
#include "app/backup_beside.hpp"

#include "air/failure.hpp"
#include "files/backup.hpp"
#include "files/names.hpp"

namespace veldanor::app {

const air::FileImage* BackupBeside::of(const air::AirFile& file) {
  if (looked_at_ == file.name()) return image_ ? &*image_ : nullptr;
  // Noted before the attempt, so that a failed one is remembered as well and not repeated.
  looked_at_ = file.name();
  image_.reset();
  const std::string& name = file.name();
  const std::size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!files::IsAircraftFileName(base)) return nullptr;
  try {
    air::AirFile backup;
    // For "dir/X" the slash is at 3, so the first 4 characters, "dir/", go before the backup's
    // name.
    backup.open(
        name.substr(0, slash == std::string::npos ? 0 : slash + 1) + files::BackupName(base),
        air::OpenMode::ReadExisting);
    image_ = air::FileImage::Read(backup);
  } catch (const air::Failure&) {
    return nullptr;  // no backup, or none that can be read: nothing to tell
  }
  return &*image_;
}

}  // namespace veldanor::app
