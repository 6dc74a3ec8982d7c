#pragma once

#include <sys/types.h>

#include <cstddef>

namespace veldanor::air {

// The positioned reads and writes through which AirFile reaches its file. A test may put its
// own in place to play what a real file seldom gives: a call interrupted by a signal, or one
// that moves fewer bytes than asked.
struct FileCalls {
  ssize_t (*pread)(int fd, void* buffer, std::size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buffer, std::size_t count, off_t offset);
};

// The calls in use: the operating system's own unless a test replaced them.
FileCalls& CurrentFileCalls();

}  // namespace veldanor::air
