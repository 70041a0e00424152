/*
 * Manages the memory and links of word chains: nodes come either from blocks cut out of pooled
 * chunks or singly from the heap, and each node records its origin so that freeing needs no help
 * from the list. List operations make their new node first and relink afterwards, so running out
 * of memory leaves the chain intact. Whenever the tail is added, removed or replaced, the
 * last-node pointer moves with it, because appending and linking go straight to it.
 */
#include "decl/word_list.h"

#include <cstring>
#include <new>

namespace dclsift {

void* WordPool::carve(std::size_t size) {
  // The unused end of the old chunk is given up: with 40 bytes left, a request for 48 opens a new
  // chunk and leaves 16336.
  if (left_ < size) {
    auto chunk = make_buffer<std::byte>(kChunkSize);
    cursor_ = chunk.get();
    chunks_.push_back(std::move(chunk));  // if this throws, the chunk goes with it
    left_ = kChunkSize;
  }
  void* block = cursor_;
  cursor_ += size;
  left_ -= size;
  return block;
}

Word* word_new_from_heap(std::string_view text) {
  const std::size_t size = sizeof(Word) + text.size() + 1;
  void* block = ::operator new(size);
  const std::uint32_t length =
      text.size() < Word::kUnmeasured ? static_cast<std::uint32_t>(text.size()) : Word::kUnmeasured;
  // A null pool is what later sends this node back to the heap in word_free.
  Word* word = ::new (block) Word{nullptr, nullptr, 0, length};
  char* inline_text = word->text();
  if (!text.empty()) std::memcpy(inline_text, text.data(), text.size());
  inline_text[text.size()] = '\0';
  return word;
}

void word_free_to_heap(Word* word) noexcept {
  word->~Word();
  ::operator delete(word);
}

void word_set_text(Word& word, std::string_view text) noexcept {
  char* inline_text = word.text();
  if (!text.empty()) std::memcpy(inline_text, text.data(), text.size());
  inline_text[text.size()] = '\0';
  word.length = static_cast<std::uint32_t>(text.size());  // never longer than before
}

WordList& WordList::operator=(WordList&& other) noexcept {
  // Without this test, assigning a list to itself would free its own nodes.
  if (this != &other) {
    clear();
    first_ = std::exchange(other.first_, nullptr);
    last_ = std::exchange(other.last_, nullptr);
    pool_ = other.pool_;
  }
  return *this;
}

void WordList::clear() noexcept {
  Word* node = first_;
  while (node != nullptr) {
    Word* next = node->next;
    word_free(node);
    node = next;
  }
  first_ = last_ = nullptr;
}

Word& WordList::append(std::string_view text) {
  Word* node = word_new(text, pool_);
  if (last_ == nullptr) {
    first_ = node;
  } else {
    last_->next = node;
  }
  last_ = node;
  return *node;
}

// Nodes from a different pool may be mixed in, since each goes back to its own; later appends use
// this list's pool unless it was null.
void WordList::link(WordList&& other) noexcept {
  if (other.first_ == nullptr) return;
  if (last_ == nullptr) {
    first_ = other.first_;
    pool_ = other.pool_;
  } else {
    last_->next = other.first_;
  }
  last_ = other.last_;
  other.first_ = other.last_ = nullptr;
}

void WordList::erase_after(Word& before) noexcept {
  Word* gone = before.next;
  before.next = gone->next;
  if (last_ == gone) last_ = &before;
  word_free(gone);
}

void WordList::truncate_after(Word& last) noexcept {
  Word* node = std::exchange(last.next, nullptr);
  while (node != nullptr) {
    Word* next = node->next;
    word_free(node);
    node = next;
  }
  last_ = &last;
}

Word& WordList::insert_after(Word& before, std::string_view text) {
  Word* node = word_new(text, pool_);
  node->next = before.next;
  before.next = node;
  if (last_ == &before) last_ = node;
  return *node;
}

// The old node is freed last, so `text` may be a view of the very word being replaced.
Word& WordList::replace_after(Word* before, std::string_view text) {
  Word* node = word_new(text, pool_);
  Word*& link = before != nullptr ? before->next : first_;
  Word* gone = link;
  node->next = gone->next;
  link = node;
  if (last_ == gone) last_ = node;
  word_free(gone);
  return *node;
}

std::int64_t word_list_count(const Word* from) noexcept {
  std::int64_t count = 0;
  for (const Word* node = from; node != nullptr; node = node->next) {
    // A list made by with_head and filled with "int" and "x" has three nodes but counts 2.
    if (!node->empty()) ++count;
  }
  return count;
}

}  // namespace dclsift
