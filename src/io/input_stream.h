#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dclsift {

/// A read-only byte stream with one byte of push-back: a file descriptor read
/// through a caller-supplied buffer, a block of memory read in place, or a
/// block of memory copied through a buffer in fills of the buffer's size
/// (which behaves like a file, for tests of what happens at a fill's edges).
///
/// End of input and read errors both make `get` return -1, and it keeps
/// returning -1 from then on; `error` tells the two apart afterwards.
///
/// The bytes in hand, from `pos` to `end`, may also be read in place: the
/// bulk reader scans them and moves `pos` past what it has used, and `fill`
/// brings the next bytes when they run out.
class InputStream {
 public:
  /// Reads `fd` through `buffer`, which must outlive the stream. The stream
  /// neither owns nor closes the descriptor.
  InputStream(int fd, std::span<unsigned char> buffer) noexcept
      : fd_(fd), buffer_(buffer.data()), capacity_(buffer.size()) {}

  /// Reads the bytes of `data` in place; `data` must outlive the stream.
  explicit InputStream(std::string_view data) noexcept
      : begin_(reinterpret_cast<const unsigned char*>(data.data())),
        pos_(begin_),
        end_(pos_ + data.size()) {}

  /// Reads the bytes of `data` through `buffer`, as if from a file; both
  /// must outlive the stream.
  InputStream(std::string_view data, std::span<unsigned char> buffer) noexcept
      : buffer_(buffer.data()),
        capacity_(buffer.size()),
        source_(reinterpret_cast<const unsigned char*>(data.data())),
        source_end_(source_ + data.size()) {}

  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  /// The next byte, 0 to 255, or -1 at end of input or after a read error.
  int get() noexcept { return pos_ != end_ || fill() ? *pos_++ : -1; }

  /// Pushes back the byte that the last `get` returned; -1 is ignored.
  /// Only one byte may be pushed back before the next `get`.
  void unget(int c) noexcept {
    if (c >= 0) --pos_;
  }

  /// The first byte in hand, and the end of the bytes in hand.
  [[nodiscard]] const unsigned char* pos() const noexcept { return pos_; }
  [[nodiscard]] const unsigned char* end() const noexcept { return end_; }

  /// The first byte of the last fill: the bytes from here to `end()` stay
  /// where they are until the next fill.
  [[nodiscard]] const unsigned char* begin() const noexcept { return begin_; }

  /// Marks the bytes in hand before `next` as read; `next` lies between
  /// `pos()` and `end()`.
  void advance_to(const unsigned char* next) noexcept { pos_ = next; }

  /// Makes sure that at least one byte is in hand. Returns false at end of
  /// input or after a read error. The bytes before `pos()` may be gone
  /// afterwards.
  bool fill() noexcept { return pos_ != end_ || refill(); }

  /// How many times the buffer has been filled: bytes seen in place stay
  /// valid for as long as this stays the same.
  [[nodiscard]] std::uint64_t fills() const noexcept { return fills_; }

  /// Whether this stream is read by the plain byte-at-a-time reader, the
  /// reference that the bulk reader must agree with.
  [[nodiscard]] bool reference_path() const noexcept { return reference_path_; }
  void use_reference_path(bool on) noexcept { reference_path_ = on; }

  /// The error number of the read error that ended the input, or 0.
  [[nodiscard]] int error() const noexcept { return error_; }

  /// Counts the lines from here on with `count`, which tells how many
  /// newlines the bytes from its first argument to its second hold (and may
  /// read all the bytes in hand, from its third to its fourth): the bytes as
  /// far as they are read, and each fill's before it goes. A null `count`
  /// ends the counting.
  using NewlineCount = std::size_t (*)(const unsigned char*, const unsigned char*,
                                       const unsigned char*, const unsigned char*) noexcept;
  void count_lines(NewlineCount count) noexcept {
    count_ = count;
    counted_ = pos_;
    newlines_ = 0;
    for (Marked& marked : marks_) marked = {};
  }
  /// The line of `pos()`: one more than the newlines read since
  /// `count_lines`; 0 when the lines are not counted.
  [[nodiscard]] std::int64_t line() noexcept { return line_at(pos_); }
  /// The places whose lines may be wanted later, one of each at a time: the
  /// "{" of a block being skipped, the "(" of the head being read, and the
  /// quote of a literal being skipped.
  enum class Mark : unsigned char { block, head, literal };
  static constexpr std::size_t kMarkKinds = static_cast<std::size_t>(Mark::literal) + 1;
  /// Marks `pos()` as the place `which`, so that `marked_line` tells its line
  /// later, after the fill that holds it may be gone: it is counted before
  /// the fill goes. Nothing is kept while the lines are not counted.
  void mark_line(Mark which) noexcept {
    if (count_ == nullptr) return;
    marks_[static_cast<std::size_t>(which)] = {pos_, 0};
  }
  /// Forgets the place `which`, whose line is no longer wanted.
  void clear_line_mark(Mark which) noexcept {
    marks_[static_cast<std::size_t>(which)].at = nullptr;
  }
  /// The line of the place marked last as `which` (0 while the lines are
  /// not counted).
  [[nodiscard]] std::int64_t marked_line(Mark which) noexcept {
    if (count_ == nullptr) return 0;
    return line_of(marks_[static_cast<std::size_t>(which)]);
  }
  /// The line of `at`, a place among the bytes of this fill.
  [[nodiscard]] std::int64_t line_at(const unsigned char* at) noexcept {
    if (count_ == nullptr) return 0;
    if (at >= counted_) {
      newlines_ += static_cast<std::int64_t>(count_(counted_, at, begin_, end_));
    } else {  // a byte given back, or a place read before
      newlines_ -= static_cast<std::int64_t>(count_(at, counted_, begin_, end_));
    }
    counted_ = at;
    return newlines_ + 1;
  }

 private:
  bool refill() noexcept;
  [[gnu::noinline]] void count_before_fill() noexcept;

  int fd_ = -1;                      // -1: memory, read in place or copied in fills
  unsigned char* buffer_ = nullptr;  // refill target
  std::size_t capacity_ = 0;
  const unsigned char* begin_ = nullptr;       // first byte of the last fill
  const unsigned char* pos_ = nullptr;         // next unread byte
  const unsigned char* end_ = nullptr;         // end of the bytes in hand
  const unsigned char* source_ = nullptr;      // memory not yet copied in
  const unsigned char* source_end_ = nullptr;  // end of that memory
  bool ended_ = false;                         // end of input or an error has been met
  bool reference_path_ = false;
  int error_ = 0;
  std::uint64_t fills_ = 0;
  // Counting lines: the newlines before `counted_`, a place in the bytes in
  // hand up to which they are counted.
  NewlineCount count_ = nullptr;
  const unsigned char* counted_ = nullptr;
  std::int64_t newlines_ = 0;
  struct Marked {
    const unsigned char* at = nullptr;  // see `mark_line`
    std::int64_t line = 0;              // its line, once counted
  };
  std::array<Marked, kMarkKinds> marks_{};  // one for each `Mark`
  // The line of a marked place, counted the first time it is asked for (0
  // for no place).
  [[gnu::always_inline]] std::int64_t line_of(Marked& marked) noexcept {
    if (marked.line == 0 && marked.at != nullptr) marked.line = line_at(marked.at);
    return marked.line;
  }
};

}  // namespace dclsift
