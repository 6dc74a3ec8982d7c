#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/files.hpp"

namespace veldanor::bench {

using testing::TempDir;
using testing::WriteFile;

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
