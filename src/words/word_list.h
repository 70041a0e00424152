#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace dclsift {

/// One node of a word chain: the link, then the text, NUL-terminated, stored
/// inline in the same block. A node with empty text is not a word: it prints
/// as nothing and is not counted. A word costs its text, its NUL and the
/// link, rounded up to eight bytes: at most 16 bytes beyond its text. The
/// bytes after the NUL, up to the end of the block, hold something written
/// (an arena clears its chunks when it makes them; a heap node clears its
/// last eight bytes), so that the text can be read eight bytes at a time.
struct Word {
  Word* next = nullptr;

  [[nodiscard]] char* text() noexcept { return reinterpret_cast<char*>(this + 1); }
  [[nodiscard]] const char* text() const noexcept {
    return reinterpret_cast<const char*>(this + 1);
  }
  [[nodiscard]] bool empty() const noexcept { return text()[0] == '\0'; }
  [[nodiscard]] std::string_view view() const noexcept { return std::string_view(text()); }

  /// Copies the text to `out`, eight bytes at a time, while `room` bytes
  /// allow: it may write up to seven bytes after the text. Returns the
  /// text's length, or `room` when the text did not fit.
  [[nodiscard]] std::size_t copy_into(char* out, std::size_t room) const noexcept {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    const char* const from = text();
    // The text and its NUL lie in whole eight-byte words of the block.
    for (std::size_t n = 0; room - n >= 8; n += 8) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, from + n, 8);
      std::memcpy(out + n, &bytes, 8);
      // The top bit of each byte that is zero, and of no other.
      const std::uint64_t zeros = ~(((bytes & kLow7) + kLow7) | bytes | kLow7);
      if (zeros != 0) {
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(zeros)
                                                                   : std::countl_zero(zeros);
        return n + static_cast<std::size_t>(bit / 8);
      }
    }
    return room;
  }
};

/// The memory of the word nodes of one declaration: nodes are cut from
/// chunks one after the other and never given back one by one; `reset`
/// takes them all back at once when the declaration is over, keeping the
/// first chunk for the next one. Owns its chunks.
class WordArena {
 public:
  WordArena() = default;
  WordArena(const WordArena&) = delete;
  WordArena& operator=(const WordArena&) = delete;

  /// A block of `size` bytes, a multiple of alignof(Word). Throws
  /// std::bad_alloc when memory runs out.
  [[nodiscard]] void* take(std::size_t size) {
    if (size > static_cast<std::size_t>(limit_ - cursor_)) return take_from_new_chunk(size);
    void* block = cursor_;
    cursor_ += size;
    return block;
  }

  /// Forgets every node: no list that holds one may be used afterwards.
  void reset() noexcept {
    // Most declarations fit in the first chunk, which is kept.
    if (chunks_.size() == 1 && chunks_.front().size == kChunkSize) {
      cursor_ = chunks_.front().bytes.get();
      limit_ = cursor_ + kChunkSize;
      return;
    }
    reset_chunks();
  }

  /// Bytes held in chunks now.
  [[nodiscard]] std::size_t held() const noexcept { return held_; }

 private:
  [[nodiscard]] void* take_from_new_chunk(std::size_t size);
  void reset_chunks() noexcept;

  static constexpr std::size_t kChunkSize = 4096;
  struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size;
  };
  std::vector<Chunk> chunks_;
  std::byte* cursor_ = nullptr;  // the unused rest of the last chunk, up to `limit_`
  std::byte* limit_ = nullptr;
  std::size_t held_ = 0;
};

/// The size of a node for a text of `length` bytes.
[[nodiscard]] constexpr std::size_t word_size(std::size_t length) noexcept {
  return (sizeof(Word) + length + 1 + alignof(Word) - 1) & ~(alignof(Word) - 1);
}

/// Makes a single node holding a copy of `text`, with a null link, from
/// `arena` (or from the heap when it is null). Throws std::bad_alloc when
/// memory runs out. A heap node must be freed with `word_free` or by the
/// list that it is linked into; an arena node goes with the arena's reset.
[[nodiscard]] inline Word* word_new(std::string_view text, WordArena* arena = nullptr);

namespace detail {

/// Copies `n` bytes without a call for the short texts that most words are:
/// two copies of eight (or four) bytes that may overlap, or, for one to
/// three bytes, the first, middle and last byte.
inline void copy_text(char* to, const char* from, std::size_t n) noexcept {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n != 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

/// Zeroes the last eight bytes of a heap node's block of `size` bytes,
/// before its text is written: whatever the text leaves of them stays
/// written.
inline void clear_last_eight(void* block, std::size_t size) noexcept {
  constexpr std::uint64_t kZero = 0;
  std::memcpy(static_cast<char*>(block) + size - 8, &kZero, 8);
}

/// `word_new` for a node from the heap.
[[nodiscard]] Word* word_new_on_heap(std::string_view text);

}  // namespace detail

inline Word* word_new(std::string_view text, WordArena* arena) {
  if (arena == nullptr) return detail::word_new_on_heap(text);
  Word* word = ::new (arena->take(word_size(text.size()))) Word{nullptr};
  char* inline_text = word->text();
  detail::copy_text(inline_text, text.data(), text.size());
  inline_text[text.size()] = '\0';
  return word;
}

/// Whether the word's text is `text` (which holds no NUL): compared byte by
/// byte up to the word's NUL, without finding the word's length first.
[[nodiscard]] inline bool text_is(const Word& word, std::string_view text) noexcept {
  const char* at = word.text();
  for (const char c : text) {
    if (*at != c) return false;
    ++at;
  }
  return *at == '\0';
}

/// Releases one node made by `word_new` from the heap.
void word_free(Word* word) noexcept;

/// Overwrites a node's text in place with a text that is not longer.
void word_set_text(Word& word, std::string_view text) noexcept;

/// A chain of words. Its nodes come from one arena, which takes them back
/// all at once, or from the heap, in which case the list frees them,
/// iteratively, when it goes out of scope. It keeps its last node so that
/// appending and linking take constant time. Move-only: two lists never
/// share a node.
class WordList {
 public:
  WordList() noexcept = default;
  /// Takes ownership of a single node made by `word_new` from `arena` (or
  /// from the heap); words appended later come from the same place.
  explicit WordList(Word* node, WordArena* arena = nullptr) noexcept
      : first_(node), last_(node), arena_(arena) {}
  WordList(WordList&& other) noexcept
      : first_(std::exchange(other.first_, nullptr)),
        last_(std::exchange(other.last_, nullptr)),
        arena_(other.arena_) {}
  WordList& operator=(WordList&& other) noexcept {
    if (this != &other) {
      clear();
      first_ = std::exchange(other.first_, nullptr);
      last_ = std::exchange(other.last_, nullptr);
      arena_ = other.arena_;
    }
    return *this;
  }
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;
  ~WordList() { clear(); }

  /// A list that is filled word by word: a head with empty text. Its nodes
  /// come from `arena`, or from the heap when it is null.
  [[nodiscard]] static WordList with_head(WordArena* arena = nullptr) {
    return WordList(word_new("", arena), arena);
  }

  /// Where the list's new nodes come from (null: the heap).
  [[nodiscard]] WordArena* arena() const noexcept { return arena_; }

  [[nodiscard]] Word* first() const noexcept { return first_; }
  [[nodiscard]] Word* last() const noexcept { return last_; }
  [[nodiscard]] bool is_null() const noexcept { return first_ == nullptr; }

  /// Releases every node of the chain (heap nodes are freed; arena nodes
  /// stay until the arena's reset); the list becomes null.
  void clear() noexcept {
    if (arena_ == nullptr && first_ != nullptr) free_chain(first_);
    first_ = last_ = nullptr;
  }

  /// Appends a new node holding `text` at the end of the chain; returns it.
  [[gnu::always_inline]] Word& append(std::string_view text) {
    Word* node = word_new(text, arena_);
    if (last_ == nullptr) {
      first_ = node;
    } else {
      last_->next = node;
    }
    last_ = node;
    return *node;
  }

  /// Links the whole of `other`, head included, behind the last node; the
  /// nodes move into this list and `other` becomes null. Both lists take
  /// their nodes from the same place.
  void link(WordList&& other) noexcept {
    if (other.first_ == nullptr) return;
    if (last_ == nullptr) {
      first_ = other.first_;
      arena_ = other.arena_;
    } else {
      last_->next = other.first_;
    }
    last_ = other.last_;
    other.first_ = other.last_ = nullptr;
  }

  /// Unlinks and releases the node after `before`, which must have one.
  void erase_after(Word& before) noexcept;

  /// Unlinks and releases every node after `last`, which becomes the last one.
  void truncate_after(Word& last) noexcept;

  /// Puts a new node holding `text` right after `before`; returns it.
  Word& insert_after(Word& before, std::string_view text);

  /// Replaces the node after `before` (the first node when `before` is null),
  /// which must exist, by a new node holding `text`; returns the new node.
  Word& replace_after(Word* before, std::string_view text);

 private:
  void release(Word* node) const noexcept {
    if (arena_ == nullptr) word_free(node);
  }
  static void free_chain(Word* node) noexcept;

  Word* first_ = nullptr;
  Word* last_ = nullptr;
  WordArena* arena_ = nullptr;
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
