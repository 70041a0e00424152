#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lex/decisions.h"

namespace dclsift {

/// The words that -x leaves out. The first three bytes of each (a NUL for a
/// shorter word) are kept as sets of bytes, which most words of a line fail
/// at once.
class LeftOutWords {
 public:
  void add(std::string_view word) {
    words_.emplace_back(word);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto byte = static_cast<unsigned char>(i < word.size() ? word[i] : '\0');
      first_bytes_[i][byte / 64] |= std::uint64_t{1} << (byte % 64);
      if (i >= word.size()) break;
    }
  }
  [[nodiscard]] bool empty() const noexcept { return words_.empty(); }
  /// Whether the NUL-terminated `text` is one of the words.
  [[nodiscard]] bool contains(const char* text) const noexcept {
    for (std::size_t i = 0; i < 3; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if ((first_bytes_[i][byte / 64] >> (byte % 64) & 1) == 0) return false;
      if (byte == 0) break;
    }
    return std::find(words_.begin(), words_.end(), std::string_view(text)) != words_.end();
  }

 private:
  std::vector<std::string> words_;
  std::uint64_t first_bytes_[3][4] = {};
};

/// The command-line options; fixed once the command line has been read.
struct Options {
  bool include_static = false;        // -s: report "static" functions too
  bool line_numbers = false;          // -n: a line-number comment before each prototype
  bool ansi_wrapper = true;           // -p turns it off: plain parameter lists, no preamble
  bool keep_conditions = false;       // -c: the source's #if groups around the prototypes
  bool conventional_spacing = false;  // -t: "void *f(int a);", as people write it
  bool unique_lines = false;          // -u: each prototype line once an input
  LeftOutWords left_out;              // -x WORD: words left out, with a group after them
  MacroSettings macros;               // -D NAME[=VALUE], -U NAME: conditions decided
};

}  // namespace dclsift
