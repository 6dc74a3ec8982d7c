/*
 * Both public functions wrap their system call in a lambda and hand it to one loop, which passes
 * in the count of bytes already written and adds up the progress. A count of zero makes no call
 * and comes back complete.
 */
#include "files/write_all.hpp"

#include <cerrno>

namespace veldanor::files {

namespace {

// `write_some` moves some of the bytes from `done` on and returns what the call returned.
template <typename WriteSome>
WriteOutcome WriteUntilDone(std::size_t count, WriteSome write_some) {
  WriteOutcome outcome;
  while (outcome.written < count) {
    const ssize_t put = write_some(outcome.written);
    if (put < 0) {
      if (errno == EINTR) continue;
      outcome.error = errno;
      return outcome;
    }
    if (put == 0) {
      outcome.error = ENOSPC;
      return outcome;
    }
    // With 10 bytes to write and 4 taken, the next call starts at byte 4 and asks for 6.
    outcome.written += static_cast<std::size_t>(put);
  }
  return outcome;
}

}  // namespace

WriteOutcome WriteAll(int fd, const void* data, std::size_t count, StreamWrite call) {
  const auto* bytes = static_cast<const char*>(data);
  return WriteUntilDone(count,
                        [&](std::size_t done) { return call(fd, bytes + done, count - done); });
}

WriteOutcome WriteAllAt(int fd, const void* data, std::size_t count, off_t at,
                        PositionedWrite call) {
  const auto* bytes = static_cast<const char*>(data);
  return WriteUntilDone(count, [&](std::size_t done) {
    // The file position moves on with `done`, since pwrite doesn't advance the descriptor's own
    // offset.
    return call(fd, bytes + done, count - done, at + static_cast<off_t>(done));
  });
}

}  // namespace veldanor::files
