#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace veldanor::files {

// How writing a whole buffer ended: every byte written (error 0), or how many were and the
// error that stopped the rest.
struct WriteOutcome {
  std::size_t written = 0;
  int error = 0;
  bool complete() const { return error == 0; }
};

using StreamWrite = ssize_t (*)(int fd, const void* data, std::size_t count);
using PositionedWrite = ssize_t (*)(int fd, const void* data, std::size_t count, off_t at);

// The one way the program writes all of a buffer, to a file, a terminal or a pipe: a call that
// a signal interrupted is made again, a short write carries on with the rest, and a write of
// no byte at all is ENOSPC (a disk with no room left), never a loop without end nor a silent
// stop. Async-signal-safe, for the signal handlers that give the terminal back. The call is
// the system's unless a test gives its own.
WriteOutcome WriteAll(int fd, const void* data, std::size_t count, StreamWrite call = ::write);
// The same at an offset of a file (pwrite): the bytes go to `at` onwards.
WriteOutcome WriteAllAt(int fd, const void* data, std::size_t count, off_t at,
                        PositionedWrite call = ::pwrite);

}  // namespace veldanor::files
