#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace dclsift {

/// One node of a word chain: the link, then the text, NUL-terminated, stored
/// inline in the same heap block. A node with empty text is not a word: it
/// prints as nothing and is not counted.
struct Word {
  Word* next = nullptr;

  [[nodiscard]] char* text() noexcept { return reinterpret_cast<char*>(this + 1); }
  [[nodiscard]] const char* text() const noexcept {
    return reinterpret_cast<const char*>(this + 1);
  }
  [[nodiscard]] bool empty() const noexcept { return text()[0] == '\0'; }
};

/// Makes a single node holding a copy of `text`, with a null link. Throws
/// std::bad_alloc when memory runs out. The node must be freed with
/// `word_free` or by the list that it is linked into.
[[nodiscard]] Word* word_new(std::string_view text);

/// Releases one node made by `word_new`.
void word_free(Word* word) noexcept;

/// Overwrites a node's text in place with a text that is not longer.
void word_set_text(Word& word, std::string_view text) noexcept;

/// A chain of words that owns its nodes and frees them, iteratively, when it
/// goes out of scope. It keeps its last node so that appending and linking
/// take constant time. Move-only: two lists never share a node.
class WordList {
 public:
  WordList() noexcept = default;
  /// Takes ownership of a single node made by `word_new`.
  explicit WordList(Word* node) noexcept : first_(node), last_(node) {}
  WordList(WordList&& other) noexcept
      : first_(std::exchange(other.first_, nullptr)), last_(std::exchange(other.last_, nullptr)) {}
  WordList& operator=(WordList&& other) noexcept;
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;
  ~WordList() { clear(); }

  /// A list that is filled word by word: a head with empty text.
  [[nodiscard]] static WordList with_head() { return WordList(word_new("")); }

  [[nodiscard]] Word* first() const noexcept { return first_; }
  [[nodiscard]] Word* last() const noexcept { return last_; }
  [[nodiscard]] bool is_null() const noexcept { return first_ == nullptr; }

  /// Releases every node of the chain; the list becomes null.
  void clear() noexcept;

  /// Appends a new node holding `text` at the end of the chain; returns it.
  Word& append(std::string_view text);

  /// Links the whole of `other`, head included, behind the last node; the
  /// nodes move into this list and `other` becomes null.
  void link(WordList&& other) noexcept;

  /// Unlinks and frees the node after `before`, which must have one.
  void erase_after(Word& before) noexcept;

  /// Puts a new node holding `text` right after `before`; returns it.
  Word& insert_after(Word& before, std::string_view text);

  /// Replaces the node after `before` (the first node when `before` is null),
  /// which must exist, by a new node holding `text`; returns the new node.
  Word& replace_after(Word* before, std::string_view text);

 private:
  Word* first_ = nullptr;
  Word* last_ = nullptr;
};

/// Releases a list: every node from its first to the end of the chain.
inline void word_list_free(WordList& list) noexcept {
  list.clear();
}

/// The number of nodes from `from` to the end of the chain whose text is not
/// empty; 0 for null.
[[nodiscard]] std::int64_t word_list_count(const Word* from) noexcept;

/// Appends a copy of `text` at the end of `list`; returns the new node.
inline Word& word_list_append(WordList& list, std::string_view text) {
  return list.append(text);
}

}  // namespace dclsift
