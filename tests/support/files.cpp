#include "support/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace veldanor::testing {

namespace {
constexpr uid_t kNobody = 65534;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veldanor-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
  ::chmod(path_.c_str(), 0755);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Directories a test made unwritable must be writable again to be emptied.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0755);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteSparseFile(const std::string& path,
                     const std::vector<std::pair<std::int64_t, std::string>>& data,
                     std::int64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  bool written = true;
  for (const auto& [offset, bytes] : data) {
    written = written && ::pwrite(fd, bytes.data(), bytes.size(), offset) ==
                             static_cast<ssize_t>(bytes.size());
  }
  written = written && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + path);
}

bool SameContents(const std::string& a, const std::string& b) {
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  std::vector<char> block_a(1 << 20), block_b(1 << 20);
  for (;;) {
    in_a.read(block_a.data(), static_cast<std::streamsize>(block_a.size()));
    in_b.read(block_b.data(), static_cast<std::streamsize>(block_b.size()));
    if (in_a.gcount() != in_b.gcount() ||
        !std::equal(block_a.begin(), block_a.begin() + in_a.gcount(), block_b.begin()))
      return false;
    if (in_a.gcount() == 0) return true;
  }
}

std::string WithLayoutCode(std::string bytes, std::int16_t layout_code) {
  if (bytes.size() < 6) bytes.resize(6, '\0');
  PutWord(bytes, 4, layout_code);
  return bytes;
}

std::int16_t WordAt(std::string_view bytes, std::size_t offset) {
  auto low = offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0u;
  auto high = offset + 1 < bytes.size() ? static_cast<unsigned char>(bytes[offset + 1]) : 0u;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void PutWord(std::string& bytes, std::size_t offset, std::int16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<char>(bits & 0xFF);
  bytes[offset + 1] = static_cast<char>(bits >> 8);
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string PadTo(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string Cwd() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

void CurrentDirectory::enter(const std::string& path) {
  if (previous_.empty()) previous_ = Cwd();
  if (previous_.empty()) previous_ = "/";
  if (::chdir(path.c_str()) != 0) throw std::runtime_error("cannot enter " + path);
}

CurrentDirectory::~CurrentDirectory() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::perror("chdir back");
}

AsOrdinaryUser::AsOrdinaryUser() {
  if (::geteuid() != 0) {
    active_ = true;
    return;
  }
  if (::setegid(kNobody) != 0) return;
  if (::seteuid(kNobody) != 0) {
    ::setegid(0);
    return;
  }
  switched_ = true;
  active_ = true;
}

AsOrdinaryUser::~AsOrdinaryUser() {
  if (!switched_) return;
  if (::seteuid(0) != 0 || ::setegid(0) != 0) std::terminate();
}

}  // namespace veldanor::testing
