// The one way of writing a whole buffer: interrupted calls are made again, short writes carry
// on, and a write of nothing ends with an error instead of a loop.

#include "files/write_all.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace veldanor::files {
namespace {

// What each call of a scripted write does: moves up to n bytes (n >= 0), or fails with -n.
struct Script {
  std::vector<int> calls;
  std::size_t next = 0;
  std::string received;
  std::vector<off_t> offsets;
} script;

ssize_t Play(const void* data, std::size_t count) {
  if (script.next >= script.calls.size()) return 0;
  const int step = script.calls[script.next++];
  if (step < 0) {
    errno = -step;
    return -1;
  }
  const std::size_t moved = std::min(count, static_cast<std::size_t>(step));
  script.received.append(static_cast<const char*>(data), moved);
  return static_cast<ssize_t>(moved);
}
ssize_t ScriptedWrite(int, const void* data, std::size_t count) { return Play(data, count); }
ssize_t ScriptedPwrite(int, const void* data, std::size_t count, off_t at) {
  script.offsets.push_back(at);
  return Play(data, count);
}

TEST(WriteAll, CarriesOnUntilEveryByteIsWrittenOrAnErrorStopsIt) {
  const std::string bytes = "0123456789";
  const struct {
    const char* what;
    std::vector<int> calls;
    std::size_t written;
    int error;
  } kCases[] = {
      {"at_once", {10}, 10, 0},
      {"interrupted_then_whole", {-EINTR, -EINTR, 10}, 10, 0},
      {"short_writes", {3, 3, 3, 3}, 10, 0},
      {"short_then_interrupted", {4, -EINTR, 6}, 10, 0},
      {"nothing_is_no_space", {0}, 0, ENOSPC},
      {"short_then_nothing", {7, 0}, 7, ENOSPC},
      {"short_then_error", {2, -EIO}, 2, EIO},
      {"pipe_gone", {-EPIPE}, 0, EPIPE},
  };
  for (const auto& c : kCases) {
    for (const bool positioned : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (positioned ? " at an offset" : ""));
      script = Script{};
      script.calls = c.calls;
      const WriteOutcome outcome =
          positioned ? WriteAllAt(7, bytes.data(), bytes.size(), 100, ScriptedPwrite)
                     : WriteAll(7, bytes.data(), bytes.size(), ScriptedWrite);
      EXPECT_EQ(outcome.written, c.written);
      EXPECT_EQ(outcome.error, c.error);
      EXPECT_EQ(outcome.complete(), c.error == 0);
      EXPECT_EQ(script.received, bytes.substr(0, c.written));
      EXPECT_EQ(script.next, c.calls.size()) << "calls made after the end";
      // Each positioned call starts where the bytes before it ended.
      off_t expected = 100;
      for (std::size_t i = 0; i < script.offsets.size(); ++i) {
        EXPECT_EQ(script.offsets[i], expected);
        if (c.calls[i] > 0) expected += c.calls[i];
      }
    }
  }
}

}  // namespace
}  // namespace veldanor::files
