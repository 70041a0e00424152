#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lex/decisions.h"

namespace dclsift {

/// The words that -x leaves out. Which bytes stand first, second and third
/// in them (a NUL for a shorter word) is kept for each byte, so that most
/// words of a line are told apart from them by their first byte.
class LeftOutWords {
 public:
  void add(std::string_view word) {
    words_.emplace_back(word);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto byte = static_cast<unsigned char>(i < word.size() ? word[i] : '\0');
      places_[byte] = static_cast<unsigned char>(places_[byte] | 1u << i);
      if (i >= word.size()) break;
    }
  }
  [[nodiscard]] bool empty() const noexcept { return words_.empty(); }
  /// Whether the NUL-terminated `text` is one of the words.
  [[nodiscard]] bool contains(const char* text) const noexcept {
    for (std::size_t i = 0; i < 3; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if ((places_[byte] >> i & 1u) == 0) return false;
      if (byte == 0) break;
    }
    return is_one_of_the_words(text);
  }

 private:
  // Out of line, so that the words that the first bytes rule out pay
  // nothing for it.
  [[gnu::noinline]] bool is_one_of_the_words(const char* text) const noexcept {
    for (const std::string& word : words_) {
      if (std::strcmp(text, word.c_str()) == 0) return true;
    }
    return false;
  }
  std::vector<std::string> words_;
  std::array<unsigned char, 256> places_{};  // bit i: the byte stands i-th in a word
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
