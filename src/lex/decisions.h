#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dclsift {

/// What the user says of macros on the command line: -D NAME[=VALUE] and
/// -U NAME. With any of them, conditional directives are decided where
/// they can be.
struct MacroSettings {
  std::vector<std::pair<std::string, std::string>> defined;  // NAME, VALUE ("1" when none)
  std::vector<std::string> undefined;

  [[nodiscard]] bool any() const noexcept { return !defined.empty() || !undefined.empty(); }
};

/// The value of a condition: true, false, or unknown.
enum class Truth { is_false, is_true, unknown };

/// The value of the condition of a conditional directive, by its keyword
/// ("if", "ifdef", "ifndef", "elif", "elifdef", "elifndef") and the text
/// after it, with three values: "defined NAME" is true for a -D name, false
/// for a -U name and unknown otherwise; a -D name stands for its value, a
/// -U name for 0, any other name is unknown; integer literals are known;
/// the operators of C's #if work on them, any operation with an unknown
/// operand being unknown except that "0 && x" is 0 and "1 || x" is 1. A
/// text that cannot be read is unknown, and `readable` is then false; with
/// `readable_wanted` false, an unknown text is not always read to its end to
/// tell, and `readable` may stay true.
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
