#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veldanor::bench {

// A fresh directory below the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Writes the bytes as the whole file, creating it.
void WriteFile(const std::string& path, std::string_view bytes);

// The kernel's own count of this process's read- and write-family system calls (syscr and
// syscw of /proc/self/io): pread and pwrite included, nothing guessed.
struct IoCalls {
  std::int64_t reads = -1;
  std::int64_t writes = -1;
  bool known() const { return reads >= 0 && writes >= 0; }
};
IoCalls CountIoCalls();

// Counts the calls between two snapshots, less the ones the snapshots make themselves.
class IoCallMeter {
 public:
  IoCallMeter();
  void start();
  IoCalls stop() const;  // reads and writes since start(); -1 when /proc/self/io is missing

 private:
  IoCalls own_;  // what one snapshot costs
  IoCalls begin_;
};

}  // namespace veldanor::bench
