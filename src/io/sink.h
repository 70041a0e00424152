#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dclsift {

/// A buffered output stream: a file descriptor, or a string in memory.
/// The first failed write is remembered and later writes are dropped; the
/// owner asks `flush` at the end whether everything reached its target.
class OutputSink {
 public:
  /// Writes to `fd`, which the sink neither owns nor closes.
  explicit OutputSink(int fd) noexcept : fd_(fd) {}
  /// Appends everything to `target`, which must outlive the sink.
  explicit OutputSink(std::string& target) noexcept : target_(&target) {}
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  ~OutputSink() { flush(); }

  void write(std::string_view text) {
    if (target_ != nullptr) {
      target_->append(text);
    } else if (text.size() <= buffer_.size() - used_) {
      text.copy(buffer_.data() + used_, text.size());
      used_ += text.size();
    } else {
      write_through(text);
    }
  }

  void put(char c) {
    if (target_ != nullptr) {
      target_->push_back(c);
      return;
    }
    if (used_ == buffer_.size()) {
      drain();
      if (target_ != nullptr) {  // a held text moved out of the buffer
        target_->push_back(c);
        return;
      }
    }
    buffer_[used_++] = c;
  }

  /// The free part of the buffer, `room` bytes from the pointer returned,
  /// for a caller that writes into it and then says how much with `commit`;
  /// null (and no room) for a sink that appends to a string.
  [[nodiscard]] char* space(std::size_t& room) noexcept {
    if (target_ != nullptr) {
      room = 0;
      return nullptr;
    }
    room = buffer_.size() - used_;
    return buffer_.data() + used_;
  }

  /// Takes the first `size` bytes written into `space` as written.
  void commit(std::size_t size) noexcept { used_ += size; }

  /// Writes out whatever is buffered. Returns false if this or any earlier
  /// write failed; `error` then holds the error number.
  bool flush() noexcept;

  /// How many bytes have been written to the sink so far.
  [[nodiscard]] std::uint64_t written() const noexcept {
    if (spilled_) return drained_ + used_ + spill_.size();
    return target_ != nullptr ? target_->size() : drained_ + used_;
  }

  /// Holds what is written from now on, until `release`, so that it can be
  /// taken back: it stays in the buffer, or goes on in a string of its own
  /// once the buffer is full. One hold at a time.
  void hold() noexcept {
    holding_ = true;
    hold_at_ = target_ != nullptr ? target_->size() : used_;
  }
  /// The text written since `hold`.
  [[nodiscard]] std::string_view held() const noexcept {
    if (spilled_) return spill_;
    if (target_ != nullptr) return std::string_view(*target_).substr(hold_at_);
    return std::string_view(buffer_.data() + hold_at_, used_ - hold_at_);
  }
  /// Ends the hold: the text held stays written if `keep`, else it is taken
  /// back.
  void release(bool keep) {
    if (keep && !spilled_) {  // most often: it stays where it is
      holding_ = false;
      return;
    }
    release_slowly(keep);
  }

  /// The bytes written since `written()` was `from`, if they are all still
  /// in hand (in the buffer, or in the target string); else empty.
  [[nodiscard]] std::string_view written_since(std::uint64_t from) const noexcept {
    if (target_ != nullptr) {
      return from <= target_->size()
                 ? std::string_view(*target_).substr(static_cast<std::size_t>(from))
                 : std::string_view();
    }
    if (from < drained_ || from > drained_ + used_) return {};
    const auto at = static_cast<std::size_t>(from - drained_);
    return std::string_view(buffer_.data() + at, used_ - at);
  }

  [[nodiscard]] bool failed() const noexcept { return error_ != 0; }
  [[nodiscard]] int error() const noexcept { return error_; }

 private:
  void release_slowly(bool keep);
  void drain();
  void spill();
  void write_through(std::string_view text);
  void write_all(const char* data, std::size_t size) noexcept;

  int fd_ = -1;
  std::string* target_ = nullptr;
  int error_ = 0;
  std::size_t used_ = 0;
  std::uint64_t drained_ = 0;  // bytes that left the buffer
  // A hold: from `hold_at_` (in the buffer, or in the target string) on;
  // once the buffer fills, the text held goes on in `spill_`, which is then
  // the target until the hold ends.
  bool holding_ = false;
  bool spilled_ = false;
  std::size_t hold_at_ = 0;
  std::string spill_;
  // Only what `used_` counts is ever read, so the buffer is not cleared.
  std::array<char, 16384> buffer_;
};

}  // namespace dclsift
