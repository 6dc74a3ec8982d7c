#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace veldanor::air {

// The calls through which AirFile reaches its file. A test may put its own in place to play
// what a real file seldom gives: a call interrupted by a signal, one that moves fewer bytes
// than asked, a flush or a close that reports a late write error.
struct FileCalls {
  ssize_t (*pread)(int fd, void* buffer, std::size_t count, off_t offset) = ::pread;
  ssize_t (*pwrite)(int fd, const void* buffer, std::size_t count, off_t offset) = ::pwrite;
  int (*fsync)(int fd) = ::fsync;
  int (*close)(int fd) = ::close;
};

// The calls in use: the operating system's own unless a test replaced them.
FileCalls& CurrentFileCalls();

}  // namespace veldanor::air
