#include "bench_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace veldanor::bench {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veldanor-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + path);
    }
    done += static_cast<std::size_t>(put);
  }
  ::close(fd);
}

namespace {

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
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return {};
  text[got] = '\0';
  return IoCalls{Field(text, "syscr:"), Field(text, "syscw:")};
}

IoCallMeter::IoCallMeter() {
  const IoCalls first = CountIoCalls();
  const IoCalls second = CountIoCalls();
  if (first.known() && second.known())
    own_ = IoCalls{second.reads - first.reads, second.writes - first.writes};
}

void IoCallMeter::start() { begin_ = CountIoCalls(); }

IoCalls IoCallMeter::stop() const {
  const IoCalls end = CountIoCalls();
  if (!own_.known() || !begin_.known() || !end.known()) return {};
  return IoCalls{end.reads - begin_.reads - own_.reads, end.writes - begin_.writes - own_.writes};
}

}  // namespace veldanor::bench
