#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_table.h"
#include "words/word_list.h"

namespace dclsift {

/// What a caller passes for an argument of a typedef'd type in an old-style
/// definition: the type narrower than int promotes to "int" (or, from
/// "float", to "double"); any other type is passed as it is.
enum class Promotion { none, to_int, to_double };

/// The typedef names seen in the run so far, with what each promotes to.
/// They come from top-level typedef statements, read in input order, and
/// last for the whole run: a header named before a source teaches the
/// source's old-style definitions its narrow types.
class TypedefNames {
 public:
  /// What `name` promotes to; `none` for a name that is not a narrow typedef.
  [[nodiscard]] Promotion promotion(std::string_view name) const noexcept {
    const Promotion* const found = names_.find(name);
    return found == nullptr ? Promotion::none : *found;
  }

  /// Whether `name` was declared by a typedef earlier in the run.
  [[nodiscard]] bool known(std::string_view name) const noexcept {
    return names_.find(name) != nullptr;
  }

  /// Learns from one typedef statement: `before` holds the words of the
  /// declaration that stood before "typedef", `after` the tokens between
  /// "typedef" and the ";" that ends the statement.
  void learn(const WordList& before, std::span<const std::string> after);

  /// Learns `name` as a type that no promotion changes, unless it is known
  /// already: the name of `typedef struct { ... } name;`.
  void learn_known(std::string_view name) {
    bool added = false;
    names_.insert(name, added);  // a new name is `none`
  }

 private:
  TextTable<Promotion> names_;
  // The words of the type being learned, kept for their memory.
  std::vector<std::string_view> base_;
  std::vector<std::string_view> kept_;
};

/// Whether `word` is a C keyword ("int", "struct", "sizeof", ...).
[[nodiscard]] bool is_c_keyword(std::string_view word) noexcept;

/// Whether `word` is a type qualifier, or "signed" or "unsigned": the words
/// that do not change how wide a type is ("const", "__restrict__", ...).
[[nodiscard]] bool is_width_neutral(std::string_view word) noexcept;

}  // namespace dclsift
