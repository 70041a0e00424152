#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/sink.h"
#include "lex/conditions.h"

namespace dclsift {

/// Warnings of -w and -W: one line each on standard error, in the form that
/// compilers and editors read, "FILE:LINE: warning: TEXT", written whole as
/// the input is read. Disabled, it writes nothing.
class Warnings {
 public:
  Warnings() noexcept = default;
  explicit Warnings(OutputSink& err) noexcept : err_(&err) {}

  [[nodiscard]] bool enabled() const noexcept { return err_ != nullptr; }

  /// At most this many warnings are written for one input; one line then
  /// says how many more there were.
  static constexpr std::uint64_t kLimitPerInput = 100;

  /// Names the input that the next warnings are about (kept only while
  /// warnings are written).
  void start_input(std::string_view file) {
    if (err_ != nullptr) file_.assign(file);
    in_input_ = 0;
  }

  /// Writes one warning about `line` of the current input, unless the
  /// input has had its share.
  void warn(std::int64_t line, std::string_view text);

  /// Says how many warnings about the current input were not written.
  void end_input();

  /// How many warnings were written in the run.
  [[nodiscard]] std::uint64_t count() const noexcept { return count_; }

  /// The form in which the reader's conditions pass their warnings on.
  [[nodiscard]] ConditionWarnings for_conditions() noexcept;

 private:
  OutputSink* err_ = nullptr;
  void write(std::int64_t line, std::string_view text);

  std::string file_;
  std::uint64_t count_ = 0;
  std::uint64_t in_input_ = 0;        // warnings about the current input
  std::int64_t first_unwritten_ = 0;  // the line of the first one not written
};

}  // namespace dclsift
