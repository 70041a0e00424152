#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace dclsift {

/// A read-only byte stream with one byte of push-back: a file descriptor read
/// through a caller-supplied buffer, or a block of memory read in place.
///
/// End of input and read errors both make `get` return -1, and it keeps
/// returning -1 from then on; `error` tells the two apart afterwards.
class InputStream {
 public:
  /// Reads `fd` through `buffer`, which must outlive the stream. The stream
  /// neither owns nor closes the descriptor.
  InputStream(int fd, std::span<unsigned char> buffer) noexcept
      : fd_(fd), buffer_(buffer.data()), capacity_(buffer.size()) {}

  /// Reads the bytes of `data` in place; `data` must outlive the stream.
  explicit InputStream(std::string_view data) noexcept
      : pos_(reinterpret_cast<const unsigned char*>(data.data())), end_(pos_ + data.size()) {}

  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  /// The next byte, 0 to 255, or -1 at end of input or after a read error.
  int get() noexcept { return pos_ != end_ ? *pos_++ : refill(); }

  /// Pushes back the byte that the last `get` returned; -1 is ignored.
  /// Only one byte may be pushed back before the next `get`.
  void unget(int c) noexcept {
    if (c >= 0) --pos_;
  }

  /// The error number of the read error that ended the input, or 0.
  [[nodiscard]] int error() const noexcept { return error_; }

 private:
  int refill() noexcept;

  int fd_ = -1;                      // -1: a memory stream, nothing to refill from
  unsigned char* buffer_ = nullptr;  // refill target for a descriptor stream
  std::size_t capacity_ = 0;
  const unsigned char* pos_ = nullptr;  // next unread byte
  const unsigned char* end_ = nullptr;  // end of the bytes in hand
  bool ended_ = false;                  // end of input or an error has been met
  int error_ = 0;
};

}  // namespace dclsift
