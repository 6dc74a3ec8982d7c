/*
 * Collects a stream's bytes and passes them to write(2) when the buffer is full or flushed,
 * keeping the first errno for OutputError to report.
 */
#include "cli/output.hpp"

#include <unistd.h>

#include <cerrno>

namespace veldanor::cli {

DescriptorBuffer::DescriptorBuffer(int descriptor) : descriptor_(descriptor) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type ch) {
  if (sync() != 0) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int DescriptorBuffer::sync() {
  const char* next = pbase();
  const char* const end = pptr();
  // Emptied before writing, so bytes that could not be sent are dropped instead of being tried
  // again at the next flush.
  setp(buffer_, buffer_ + sizeof buffer_);
  while (next < end) {
    const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(end - next));
    // Interrupted before any byte was taken, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (error_ == 0) error_ = written < 0 ? errno : EIO;
      return -1;
    }
    next += written;
  }
  return 0;
}

int OutputError(std::ostream& stream) {
  const auto* buffer = dynamic_cast<const DescriptorBuffer*>(stream.rdbuf());
  return buffer != nullptr && buffer->error() != 0 ? buffer->error() : EIO;
}

}  // namespace veldanor::cli
