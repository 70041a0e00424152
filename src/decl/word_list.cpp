#include "decl/word_list.h"

#include <cstring>
#include <new>

namespace dclsift {

void* WordPool::take(std::size_t& size) {
  const std::size_t granules = (size + kGranule - 1) / kGranule;
  size = granules * kGranule;
  if (FreeBlock* block = free_[granules]; block != nullptr) {
    free_[granules] = block->next;
    return block;
  }
  if (left_ < size) {
    auto chunk = std::make_unique_for_overwrite<std::byte[]>(kChunkSize);
    cursor_ = chunk.get();
    chunks_.push_back(std::move(chunk));  // if this throws, the chunk goes with it
    left_ = kChunkSize;
  }
  void* block = cursor_;
  cursor_ += size;
  left_ -= size;
  return block;
}

void WordPool::give(void* block, std::size_t size) noexcept {
  auto* free_block = ::new (block) FreeBlock{free_[size / kGranule]};
  free_[size / kGranule] = free_block;
}

Word* word_new(std::string_view text, WordPool* pool) {
  std::size_t size = sizeof(Word) + text.size() + 1;
  void* block = nullptr;
  if (pool != nullptr && size <= WordPool::kLargestBlock) {
    block = pool->take(size);
  } else {
    block = ::operator new(size);
    pool = nullptr;
  }
  Word* word = ::new (block) Word{nullptr, pool, static_cast<std::uint32_t>(size)};
  char* inline_text = word->text();
  if (!text.empty()) std::memcpy(inline_text, text.data(), text.size());
  inline_text[text.size()] = '\0';
  return word;
}

void word_free(Word* word) noexcept {
  WordPool* pool = word->pool;
  const std::size_t size = word->block_size;
  word->~Word();
  if (pool != nullptr) {
    pool->give(word, size);
  } else {
    ::operator delete(word);
  }
}

void word_set_text(Word& word, std::string_view text) noexcept {
  char* inline_text = word.text();
  if (!text.empty()) std::memcpy(inline_text, text.data(), text.size());
  inline_text[text.size()] = '\0';
}

WordList& WordList::operator=(WordList&& other) noexcept {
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

Word& WordList::insert_after(Word& before, std::string_view text) {
  Word* node = word_new(text, pool_);
  node->next = before.next;
  before.next = node;
  if (last_ == &before) last_ = node;
  return *node;
}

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
    if (!node->empty()) ++count;
  }
  return count;
}

}  // namespace dclsift
