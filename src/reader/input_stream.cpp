/*
 * Refills an exhausted stream from its descriptor, and makes end of input or failure permanent.
 */
#include "reader/input_stream.h"

#include <unistd.h>

#include <cerrno>

namespace dclsift {

int InputStream::refill() noexcept {
  if (ended_ || fd_ < 0 || capacity_ == 0) {
    ended_ = true;
    return -1;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_, capacity_);
    if (n > 0) {
      pos_ = buffer_;
      end_ = buffer_ + n;
      // Leaves `pos_` one past `buffer_`, so an `unget` stays inside the buffer.
      return *pos_++;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    ended_ = true;
    return -1;
  }
}

}  // namespace dclsift
