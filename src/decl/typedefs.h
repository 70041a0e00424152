#pragma once

#include <memory>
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

/// The tokens of a typedef statement after its keyword, as views: of the
/// bytes in hand while they stay there (`add_in_hand`), and of copies kept
/// here otherwise. `keep` copies what the bytes in hand hold before they may
/// go. The memory is kept from one statement to the next.
class TypedefTokens {
 public:
  void clear() noexcept {
    views_.clear();
    if (!chunks_.empty()) {
      chunks_.erase(chunks_.begin() + 1, chunks_.end());
      chunks_.front().used = 0;
    }
    kept_ = 0;
  }
  /// A token whose bytes stay in hand until the next `keep`.
  void add_in_hand(std::string_view token) { views_.push_back(token); }
  /// A token whose bytes may go at once.
  void add(std::string_view token) {
    keep();
    views_.push_back(copy(token));
    kept_ = views_.size();
  }
  /// Copies the tokens that view the bytes in hand, which may go next.
  void keep() {
    for (; kept_ < views_.size(); ++kept_) views_[kept_] = copy(views_[kept_]);
  }
  /// The tokens added since the last `clear`, in order.
  [[nodiscard]] std::span<const std::string_view> views() const noexcept { return views_; }

 private:
  std::string_view copy(std::string_view token);

  // The copies, one after another in blocks that never move; only the first
  // is kept from one statement to the next.
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t used = 0;
  };

  std::vector<std::string_view> views_;
  std::vector<Chunk> chunks_;
  std::size_t kept_ = 0;  // the views before it are of copies
};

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
  void learn(const WordList& before, std::span<const std::string_view> after);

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
