#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldanor::files {

// What became of one aircraft file in a backup.
struct BackupOutcome {
  std::string name;       // the original, raw bytes as the directory holds them
  std::string copy_name;  // the same name with the extension .old in the original's case
  bool copied = false;
  // When not copied: which step failed and why, e.g. "writing the copy: No space left on device".
  std::string reason;
};

struct BackupResult {
  // When the directory itself could not be read, why; then no file was looked at.
  std::string directory_error;
  std::vector<BackupOutcome> files;  // in the order of the file list: by name, ignoring case

  bool all_copied() const;
};

// Copies every aircraft file of the directory (IsAircraftFileName, a regular file) byte for
// byte to the name with the extension ".old", keeping its permission bits. The files are those
// that the file list shows: a symbolic link to a regular file is copied (its contents, to a
// regular file), a link to anything else is left alone like a directory. The holes of a
// sparse original stay holes in its copy. An existing copy is replaced only by a complete one,
// never written through, and a failed copy leaves nothing behind, nor does one that a signal
// cuts short (see RemoveUnfinishedTemporaryFile). No shell, no child process.
BackupResult BackUpAirFiles(const std::string& directory = ".");

// Bytes written over a copy's own before it takes its name.
struct Patch {
  std::int64_t offset = 0;
  std::string bytes;
};

struct NewFile {
  bool made = false;
  // Not made because the name cannot be used: its directory cannot be opened, or the name is
  // taken, also in another letter case. Otherwise the step that failed.
  bool refused = false;
  std::string reason;
};

// Makes a file that is not there yet as a copy of an open regular file, the way the backup
// makes its copies (holes kept, flushed, then renamed; nothing left on a failure or, see
// RemoveUnfinishedTemporaryFile, a signal), with the patches written into it first, so that it is
// never seen without them, and the permissions a new file gets. A name taken meanwhile is kept.
NewFile CopyToNewFile(int original, const std::string& directory, const std::string& name,
                      std::span<const Patch> patches);

// "SIM1.AIR" -> "SIM1.OLD", "sim1.air" -> "sim1.old", "x.Air" -> "x.Old": the extension's
// letters keep their case one by one. The name must end in ".air" in some letter case.
std::string BackupName(std::string_view name);

}  // namespace veldanor::files
