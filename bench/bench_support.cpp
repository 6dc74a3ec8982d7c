/*
 * Reads the process's system call counters from the kernel and subtracts snapshots, correcting for
 * the reads that taking a snapshot itself adds.
 */
#include "bench_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace veldanor::bench {

namespace {

// The number after `name`, blanks skipped by strtoll: "syscr: 42" gives 42. A missing name gives
// -1, which known() reports as unknown.
std::int64_t Field(const char* text, const char* name) {
  const char* at = std::strstr(text, name);
  if (at == nullptr) return -1;
  return std::strtoll(at + std::strlen(name), nullptr, 10);
}

}  // namespace

IoCalls CountIoCalls() {
  // One open, one read and one close: the file is far shorter than the buffer.
  const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char text[512];
  // One byte stays free for the terminator that strstr needs.
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return {};
  text[got] = '\0';
  return IoCalls{Field(text, "syscr:"), Field(text, "syscw:")};
}

IoCallMeter::IoCallMeter() {
  // Back to back, so the difference is one snapshot's own cost.
  const IoCalls first = CountIoCalls();
  const IoCalls second = CountIoCalls();
  if (first.known() && second.known())
    own_ = IoCalls{second.reads - first.reads, second.writes - first.writes};
}

void IoCallMeter::start() { begin_ = CountIoCalls(); }

IoCalls IoCallMeter::stop() const {
  const IoCalls end = CountIoCalls();
  if (!own_.known() || !begin_.known() || !end.known()) return {};
  // With begin 100, end 111 and own 1, reads is 10.
  return IoCalls{end.reads - begin_.reads - own_.reads, end.writes - begin_.writes - own_.writes};
}

}  // namespace veldanor::bench
