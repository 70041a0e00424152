#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_table.h"

namespace dclsift {

/// What the last -D or -U of a name said: defined, with its VALUE ("1"
/// when none was given), or not.
struct MacroSetting {
  bool defined = false;
  std::string value;
};

/// What the user says of macros on the command line: -D NAME[=VALUE] and
/// -U NAME. With any of them, conditional directives are decided where
/// they can be. As on a compiler's command line, the last -D or -U of a
/// name holds.
class MacroSettings {
 public:
  void define(std::string_view name, std::string_view value) { set(name, true, value); }
  void undefine(std::string_view name) { set(name, false, {}); }

  [[nodiscard]] bool any() const noexcept { return name_lengths_ != 0; }
  /// What the options say of `name`, or null when none names it.
  [[nodiscard]] const MacroSetting* find(std::string_view name) const noexcept {
    return names_.find(name);
  }
  /// Whether `name` may be one of the names: false when no name has its
  /// length (modulo 64), as most names of a condition show at once.
  [[nodiscard]] bool may_name(std::string_view name) const noexcept {
    return (name_lengths_ >> (name.size() % 64) & 1) != 0;
  }

 private:
  void set(std::string_view name, bool defined, std::string_view value) {
    bool added = false;
    MacroSetting& setting = names_.insert(name, added);
    setting.defined = defined;
    setting.value = value;
    name_lengths_ |= std::uint64_t{1} << (name.size() % 64);
  }
  TextTable<MacroSetting> names_;
  std::uint64_t name_lengths_ = 0;  // a bit for each length of a name, modulo 64
};

/// The value of a condition: true, false, or unknown.
enum class Truth { is_false, is_true, unknown };

/// The value of the condition of a conditional directive, by its keyword
/// ("if", "ifdef", "ifndef", "elif", "elifdef", "elifndef") and the text
/// after it, with three values: "defined NAME" is true for a -D name, false
/// for a -U name and unknown otherwise; a -D name stands for its value, a
/// -U name for 0, any other name is unknown; integer literals are known;
/// the operators of C's #if work on them, on 64 bits, signed or unsigned as
/// in C, any operation with an unknown operand being unknown except that
/// "0 && x" is 0 and "1 || x" is 1. A text that cannot be read is unknown,
/// and `readable` is then false; with `readable_wanted` false, an unknown
/// text is not always read to its end to tell, and `readable` may stay true.
[[nodiscard]] Truth decide_condition(std::string_view keyword, std::string_view rest,
                                     const MacroSettings& settings, bool& readable,
                                     bool readable_wanted = true);

/// The value of a condition whose text is the one word `word` (a name or a
/// number: identifier characters only), as `decide_condition` finds it;
/// nothing when such a text is no condition that can be read (a number
/// after a keyword that tests whether a name is defined).
[[nodiscard]] std::optional<Truth> decide_word(std::string_view keyword, std::string_view word,
                                               const MacroSettings& settings);

}  // namespace dclsift
