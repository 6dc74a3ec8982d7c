#pragma once

#include <string>

#include "files/descriptor.hpp"

namespace veldanor::files {

// A file made beside the one it is to become, written, and only then renamed into place, so
// that the name holds either the old file or a whole new one. Until the rename, the
// destructor removes it on every way out, and RemoveUnfinishedTemporaryFile when a signal
// ends the program first. One at a time.
class TemporaryFile {
 public:
  explicit TemporaryFile(int dir) : dir_(dir) {}
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes the file in the directory, open for writing with mode 0600: hidden, so that neither
  // the file list nor a backup takes it for an aircraft file, and created exclusively, so that
  // it never lands on a file of the user's. False with errno set when it cannot.
  bool create();
  // Renames it to the name in the same directory; then there is nothing left to remove.
  // False with errno set when the rename fails. Without `replace`, a name that is taken fails
  // with EEXIST and keeps what it names.
  bool rename_to(const std::string& name, bool replace = true);

  Descriptor file;

 private:
  bool rename_without_replacing(const std::string& name) const;

  int dir_;
  std::string name_;
};

// Removes the temporary file being made, if any, for a signal that ends the program.
// Async-signal-safe.
void RemoveUnfinishedTemporaryFile();

// For the commands of the command line, which have no terminal and so no other handlers:
// every signal whose default ends the process removes the temporary file first, and then
// ends it as the signal would have. A file size limit fails the write that reaches it instead
// (SIGXFSZ ignored), so that the copy is reported as failed and removed.
void RemoveTemporaryFileOnSignals();

}  // namespace veldanor::files
