/*
 * Makes, edits and frees chains of words whose nodes come from an arena or from the heap. The
 * arena's inline paths come here when the current chunk runs out, or when a reset finds anything
 * but one standard chunk. List edits relink nodes and keep `last_` on the final one; unlinked
 * nodes are freed only when there is no arena.
 */
#include "words/word_list.h"

#include <algorithm>

namespace dclsift {

void* WordArena::take_from_new_chunk(std::size_t size) {
  const std::size_t chunk_size = std::max(size, kChunkSize);
  // Cleared once, so that every byte of every node is written (see `Word`).
  Chunk chunk{std::make_unique<std::byte[]>(chunk_size), chunk_size};
  std::byte* const bytes = chunk.bytes.get();
  chunks_.push_back(std::move(chunk));  // if this throws, the chunk goes with it
  held_ += chunk_size;
  // The rest of the previous chunk is given up. A request of 5000 bytes gets a chunk of just that
  // size, so the cursor meets the limit and the next request makes another chunk.
  cursor_ = bytes + size;
  limit_ = bytes + chunk_size;
  return bytes;
}

void WordArena::reset_chunks() noexcept {
  if (chunks_.empty()) return;
  // The first chunk serves the next declaration; larger ones, made for one
  // long declaration, go.
  chunks_.resize(1);
  // The first chunk is oversized when the very first request exceeded `kChunkSize`.
  if (chunks_.front().size != kChunkSize) {
    chunks_.clear();
    cursor_ = limit_ = nullptr;
    held_ = 0;
    return;
  }
  cursor_ = chunks_.front().bytes.get();
  limit_ = cursor_ + kChunkSize;
  held_ = kChunkSize;
}

namespace detail {

Word* word_new_on_heap(std::string_view text) {
  const std::size_t size = word_size(text.size());
  void* const block = ::operator new(size);
  clear_last_eight(block, size);
  Word* word = ::new (block) Word{nullptr};
  char* inline_text = word->text();
  copy_text(inline_text, text.data(), text.size());
  inline_text[text.size()] = '\0';
  return word;
}

}  // namespace detail

void word_free(Word* word) noexcept {
  word->~Word();
  ::operator delete(word);
}

void word_set_text(Word& word, std::string_view text) noexcept {
  char* inline_text = word.text();
  if (!text.empty()) std::memcpy(inline_text, text.data(), text.size());
  inline_text[text.size()] = '\0';  // never longer than before
}

void WordList::free_chain(Word* node) noexcept {
  while (node != nullptr) {
    Word* next = node->next;
    word_free(node);
    node = next;
  }
}

void WordList::erase_after(Word& before) noexcept {
  Word* gone = before.next;
  before.next = gone->next;
  if (last_ == gone) last_ = &before;
  release(gone);
}

void WordList::truncate_after(Word& last) noexcept {
  Word* node = std::exchange(last.next, nullptr);
  if (arena_ == nullptr) free_chain(node);
  last_ = &last;
}

Word& WordList::insert_after(Word& before, std::string_view text) {
  Word* node = word_new(text, arena_);
  node->next = before.next;
  before.next = node;
  if (last_ == &before) last_ = node;
  return *node;
}

Word& WordList::replace_after(Word* before, std::string_view text) {
  // Made before any link changes, so a throw leaves the list intact; `text` may even view the
  // replaced node, which is released last.
  Word* node = word_new(text, arena_);
  // A reference to the link itself, so the first node needs no separate relinking.
  Word*& link = before != nullptr ? before->next : first_;
  Word* gone = link;
  node->next = gone->next;
  link = node;
  if (last_ == gone) last_ = node;
  release(gone);
  return *node;
}

std::int64_t word_list_count(const Word* from) noexcept {
  std::int64_t count = 0;
  for (const Word* node = from; node != nullptr; node = node->next) {
    if (!node->empty()) ++count;
  }
  return count;
}

}  // namespace dclsift
