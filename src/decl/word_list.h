#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace dclsift {

/// An array of `size` elements whose contents are left as they are, for
/// buffers that are always written before they are read. Standard libraries
/// without make_unique_for_overwrite (libc++ 14) clear it instead.
template <class T>
[[nodiscard]] std::unique_ptr<T[]> make_buffer(std::size_t size) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T[]>(size);
#else
  return std::make_unique<T[]>(size);
#endif
}

class WordPool;

/// One node of a word chain: the link, then the text, NUL-terminated, stored
/// inline in the same heap block. A node with empty text is not a word: it
/// prints as nothing and is not counted. A node remembers where its block
/// came from, so that it can always be given back there.
struct Word {
  Word* next = nullptr;
  WordPool* pool = nullptr;      // the pool the block came from, or null
  std::uint32_t block_size = 0;  // the size of the block, when it came from a pool
  std::uint32_t length = 0;      // the length of the text, when it fits in 32 bits

  [[nodiscard]] char* text() noexcept { return reinterpret_cast<char*>(this + 1); }
  [[nodiscard]] const char* text() const noexcept {
    return reinterpret_cast<const char*>(this + 1);
  }
  [[nodiscard]] bool empty() const noexcept { return text()[0] == '\0'; }

  /// The text as a view, measured only if it is too long for `length`.
  [[nodiscard]] std::string_view view() const noexcept {
    return length != kUnmeasured ? std::string_view(text(), length) : std::string_view(text());
  }

  static constexpr std::uint32_t kUnmeasured = 0xFFFFFFFFu;
};

/// Memory for word nodes that is used again: a block given back is kept for
/// the next node of its size, and new blocks are cut from larger chunks, so
/// that reading declaration after declaration allocates nothing once warmed
/// up. Owns its chunks and releases them all when it goes: every node taken
/// from it must have been freed by then. Nodes too large for it come from
/// the heap one by one.
class WordPool {
 public:
  WordPool() = default;
  WordPool(const WordPool&) = delete;
  WordPool& operator=(const WordPool&) = delete;

  /// The largest block the pool hands out; larger nodes are not pooled.
  static constexpr std::size_t kLargestBlock = 256;

  /// A block of `size` bytes, at most kLargestBlock, rounded up to the pool's
  /// granule (given in `size`). Throws std::bad_alloc when memory runs out.
  [[nodiscard]] void* take(std::size_t& size) {
    const std::size_t granules = (size + kGranule - 1) / kGranule;
    size = granules * kGranule;
    if (FreeBlock* block = free_[granules]; block != nullptr) {
      free_[granules] = block->next;
      return block;
    }
    return carve(size);
  }

  /// Keeps a block that `take` handed out, with the size it gave.
  void give(void* block, std::size_t size) noexcept {
    free_[size / kGranule] = ::new (block) FreeBlock{free_[size / kGranule]};
  }

 private:
  // A new block of `size` bytes cut from the last chunk, or from a new one.
  [[nodiscard]] void* carve(std::size_t size);

  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kGranule = alignof(Word);
  static constexpr std::size_t kChunkSize = 16384;

  std::array<FreeBlock*, kLargestBlock / kGranule + 1> free_{};  // by size in granules
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  std::byte* cursor_ = nullptr;  // the unused rest of the last chunk
  std::size_t left_ = 0;
};

/// A node from the heap, for texts too long for a pool or lists without one.
[[nodiscard]] Word* word_new_from_heap(std::string_view text);
void word_free_to_heap(Word* word) noexcept;

namespace detail {

// Copies the n bytes at `from` to `to`; short texts, the most common ones,
// without a call.
inline void copy_text(char* to, const char* from, std::size_t n) noexcept {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {  // two copies of eight bytes that may overlap
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

}  // namespace detail

/// Makes a single node holding a copy of `text`, with a null link, from
/// `pool` (or from the heap when it is null). Throws std::bad_alloc when
/// memory runs out. The node must be freed with `word_free` or by the list
/// that it is linked into.
[[nodiscard]] inline Word* word_new(std::string_view text, WordPool* pool = nullptr) {
  std::size_t size = sizeof(Word) + text.size() + 1;
  if (pool == nullptr || size > WordPool::kLargestBlock) return word_new_from_heap(text);
  void* block = pool->take(size);
  Word* word = ::new (block) Word{nullptr, pool, static_cast<std::uint32_t>(size),
                                  static_cast<std::uint32_t>(text.size())};
  detail::copy_text(word->text(), text.data(), text.size());
  word->text()[text.size()] = '\0';
  return word;
}

/// Releases one node made by `word_new`.
inline void word_free(Word* word) noexcept {
  WordPool* pool = word->pool;
  if (pool == nullptr) {
    word_free_to_heap(word);
    return;
  }
  const std::size_t size = word->block_size;
  word->~Word();
  pool->give(word, size);
}

/// Overwrites a node's text in place with a text that is not longer.
void word_set_text(Word& word, std::string_view text) noexcept;

/// A chain of words that owns its nodes and frees them, iteratively, when it
/// goes out of scope. It keeps its last node so that appending and linking
/// take constant time. Move-only: two lists never share a node.
class WordList {
 public:
  WordList() noexcept = default;
  /// Takes ownership of a single node made by `word_new`; words appended
  /// later come from the same pool.
  explicit WordList(Word* node) noexcept : first_(node), last_(node), pool_(node->pool) {}
  WordList(WordList&& other) noexcept
      : first_(std::exchange(other.first_, nullptr)),
        last_(std::exchange(other.last_, nullptr)),
        pool_(other.pool_) {}
  WordList& operator=(WordList&& other) noexcept;
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;
  ~WordList() { clear(); }

  /// A list that is filled word by word: a head with empty text. Its nodes
  /// come from `pool`, or from the heap when it is null.
  [[nodiscard]] static WordList with_head(WordPool* pool = nullptr) {
    return WordList(word_new("", pool));
  }

  /// Where the list's new nodes come from.
  [[nodiscard]] WordPool* pool() const noexcept { return pool_; }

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

  /// Unlinks and frees every node after `last`, which becomes the last one.
  void truncate_after(Word& last) noexcept;

  /// Puts a new node holding `text` right after `before`; returns it.
  Word& insert_after(Word& before, std::string_view text);

  /// Replaces the node after `before` (the first node when `before` is null),
  /// which must exist, by a new node holding `text`; returns the new node.
  Word& replace_after(Word* before, std::string_view text);

 private:
  Word* first_ = nullptr;
  Word* last_ = nullptr;
  WordPool* pool_ = nullptr;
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
