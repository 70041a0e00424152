/*
 * Sends buffered text to a file descriptor: write_through drains what is held before it takes new
 * text, so bytes leave in order, and an error stays in error_ and stops further writes.
 */
#include "output/sink.h"

#include <cerrno>

#include "driver/platform.h"

namespace dclsift {

void OutputSink::write_all(const char* data, std::size_t size) noexcept {
  while (size > 0 && error_ == 0) {
    const long n = platform::write_bytes(fd_, data, size);
    if (n < 0) {
      // An interrupted call is tried again with the same bytes; another errno ends the loop
      // through its condition.
      if (errno != EINTR) error_ = errno;
      continue;
    }
    if (n == 0) {
      error_ = EIO;
      continue;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void OutputSink::drain() noexcept {
  write_all(buffer_.data(), used_);
  drained_ += used_;
  used_ = 0;
}

void OutputSink::write_through(std::string_view text) noexcept {
  drain();
  if (text.size() < buffer_.size()) {
    text.copy(buffer_.data(), text.size());
    used_ = text.size();
  } else {
    write_all(text.data(), text.size());
    drained_ += text.size();
  }
}

bool OutputSink::flush() noexcept {
  if (target_ == nullptr) drain();
  return error_ == 0;
}

}  // namespace dclsift
