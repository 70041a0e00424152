/*
 * Formats warnings and writes each to the sink as one flushed line, up to a limit per input;
 * `end_input` then sums up the rest, so it has to come before the next `start_input` resets the
 * tally.
 */
#include "emit/warnings.h"

#include <charconv>
#include <string>

namespace dclsift {

void Warnings::warn(std::int64_t line, std::string_view text) {
  if (err_ == nullptr) return;
  ++count_;
  if (++in_input_ > kLimitPerInput) {
    // With 103 warnings, the 101st sets this line and `end_input` reports 3 more there.
    if (in_input_ == kLimitPerInput + 1) first_unwritten_ = line;
    return;
  }
  write(line, text);
}

void Warnings::end_input() {
  if (in_input_ <= kLimitPerInput) return;
  write(first_unwritten_, std::to_string(in_input_ - kLimitPerInput) +
                              " more warnings about this input from here on were not written");
  in_input_ = 0;
}

void Warnings::write(std::int64_t line, std::string_view text) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  std::string message;
  message.reserve(file_.size() + text.size() + 40);
  message.append(file_).append(":").append(digits, end).append(": warning: ").append(text);
  message.push_back('\n');
  err_->write(message);
  err_->flush();  // each line as it comes, never a part of one
}

// The context is this object's address, so it must outlive the result and stay in place.
ConditionWarnings Warnings::for_conditions() noexcept {
  if (err_ == nullptr) return {};
  return {[](void* context, std::int64_t line, std::string_view text) {
            static_cast<Warnings*>(context)->warn(line, text);
          },
          this};
}

}  // namespace dclsift
