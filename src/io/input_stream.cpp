/*
 * Refills the buffer once the bytes in hand are used up, copying from memory or reading the
 * descriptor. Newlines are counted first, because new bytes overwrite the old. After the end,
 * neither source is tried again.
 */
#include "io/input_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/platform.h"

namespace dclsift {

// The bytes in hand go: their newlines are counted first, and the lines of
// the places marked among them.
void InputStream::count_before_fill() noexcept {
  for (Marked& marked : marks_) {
    // Caches the line in the mark; this may move `counted_` back, which the count to `end_` makes
    // good.
    static_cast<void>(line_of(marked));
    marked.at = nullptr;
  }
  newlines_ += static_cast<std::int64_t>(count_(counted_, end_, begin_, end_));
  counted_ = end_;
}

bool InputStream::refill() noexcept {
  if (count_ != nullptr) count_before_fill();
  // Memory read in place has no buffer, so it ends here.
  if (ended_ || capacity_ == 0) {
    ended_ = true;
    return false;
  }
  if (fd_ < 0) {
    const auto size = std::min(capacity_, static_cast<std::size_t>(source_end_ - source_));
    if (size == 0) {
      ended_ = true;
      return false;
    }
    std::memcpy(buffer_, source_, size);
    source_ += size;
    begin_ = pos_ = counted_ = buffer_;
    end_ = buffer_ + size;
    ++fills_;
    return true;
  }
  for (;;) {
    const long n = platform::read_bytes(fd_, buffer_, capacity_);
    if (n > 0) {
      begin_ = pos_ = counted_ = buffer_;
      end_ = buffer_ + n;
      ++fills_;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    ended_ = true;
    return false;
  }
}

}  // namespace dclsift
