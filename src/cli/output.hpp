#pragma once

#include <ostream>
#include <streambuf>

namespace veldanor::cli {

// A stream buffer that writes to a file descriptor and keeps the reason of its first failed
// write, so that output which never arrived is reported with the system's words.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor);
  // The errno of the first write that failed; 0 while none has.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  int descriptor_;
  int error_ = 0;
  char buffer_[4096];
};

// A stream over a descriptor, such as standard output.
class DescriptorStream : public std::ostream {
 public:
  explicit DescriptorStream(int descriptor) : std::ostream(&buffer_), buffer_(descriptor) {}
  ~DescriptorStream() override { flush(); }

 private:
  DescriptorBuffer buffer_;
};

// Why the output to the stream failed: the system's errno where the stream writes to a
// descriptor, EIO otherwise.
int OutputError(std::ostream& stream);

}  // namespace veldanor::cli
