#include "decl/word_list.h"

#include <cstring>
#include <new>

namespace dclsift {

Word* word_new(std::string_view text) {
  void* block = ::operator new(sizeof(Word) + text.size() + 1);
  Word* word = ::new (block) Word;
  char* inline_text = word->text();
  if (!text.empty()) std::memcpy(inline_text, text.data(), text.size());
  inline_text[text.size()] = '\0';
  return word;
}

void word_free(Word* word) noexcept {
  word->~Word();
  ::operator delete(word);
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
  Word* node = word_new(text);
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
  Word* node = word_new(text);
  node->next = before.next;
  before.next = node;
  if (last_ == &before) last_ = node;
  return *node;
}

Word& WordList::replace_after(Word* before, std::string_view text) {
  Word* node = word_new(text);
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
