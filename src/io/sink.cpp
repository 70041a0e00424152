/*
 * Moves text out of the sink's buffer: to the descriptor, or during a hold to a side string that
 * can still be dropped. While that string is in use `target_` points to it, so later writes bypass
 * the buffer. A kept hold follows the text before it.
 */
#include "io/sink.h"

#include <cerrno>

#include "base/platform.h"

namespace dclsift {

void OutputSink::write_all(const char* data, std::size_t size) noexcept {
  while (size > 0 && error_ == 0) {
    const long n = platform::write_bytes(fd_, data, size);
    if (n < 0) {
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

void OutputSink::drain() {
  if (holding_) {
    spill();
    return;
  }
  write_all(buffer_.data(), used_);
  drained_ += used_;
  used_ = 0;
}

// The buffer is full during a hold: the text held moves to `spill_`, which
// takes what is written next.
void OutputSink::spill() {
  spill_.assign(buffer_.data() + hold_at_, used_ - hold_at_);
  // With 16384 bytes used and a hold from 16000, 384 move and 16000 stay.
  used_ = hold_at_;
  spilled_ = true;
  target_ = &spill_;
}

void OutputSink::release_slowly(bool keep) {
  holding_ = false;
  if (!spilled_) {
    if (keep) return;
    if (target_ != nullptr) {
      target_->resize(hold_at_);
    } else {
      used_ = hold_at_;
    }
    return;
  }
  spilled_ = false;
  target_ = nullptr;
  // `target_` is null by now, so this goes to the buffer instead of appending `spill_` to itself.
  if (keep) write(spill_);
  spill_.clear();
}

void OutputSink::write_through(std::string_view text) {
  if (holding_) {
    spill();
    target_->append(text);
    return;
  }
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
  if (holding_) {
    // A hold cut short: what it holds stays written.
    holding_ = false;
    if (spilled_) {
      spilled_ = false;
      target_ = nullptr;
      // With `holding_` false this writes out the text before the hold, which must go first.
      drain();
      write_all(spill_.data(), spill_.size());
      drained_ += spill_.size();
      spill_.clear();
    }
  }
  if (target_ == nullptr) drain();
  return error_ == 0;
}

}  // namespace dclsift
