#include "decl/typedefs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/buffer.h"
#include "base/char_class.h"

namespace dclsift {

namespace {

bool is_word(std::string_view token) noexcept {
  return !token.empty() && is_identifier_char(static_cast<unsigned char>(token[0]));
}

// Whether `token` is the one character `c`.
bool is_char(std::string_view token, char c) noexcept {
  return token.size() == 1 && token[0] == c;
}

// Where the first declarator of a typedef begins among the tokens after
// "typedef": at the first token that is not a word, or at the word before
// it when that word is the declared name ("char b;", "char a, b;",
// "char b[4];", "char fn(void);"), but not in "char (b)" or "char (*fp)".
std::size_t first_declarator(std::span<const std::string_view> after) noexcept {
  const auto non_word = std::find_if(after.begin(), after.end(),
                                     [](std::string_view token) { return !is_word(token); });
  const auto at = static_cast<std::size_t>(non_word - after.begin());
  if (at == 0) return 0;
  if (non_word == after.end() || is_char(*non_word, ',') || is_char(*non_word, ';')) {
    return at - 1;
  }
  const bool name_before = at >= 2;
  if (is_char(*non_word, '[') && name_before) return at - 1;
  if (is_char(*non_word, '(') && name_before &&
      (at + 1 == after.size() || !is_char(after[at + 1], '*'))) {
    return at - 1;
  }
  return at;
}

// What a type made of `words` promotes to: narrow when, without its
// qualifiers and signedness, it is "char", "short", "short int", "_Bool",
// "float" or a name already learned narrow.
Promotion promotion_of(const std::vector<std::string_view>& words, const TypedefNames& names,
                       std::vector<std::string_view>& kept) {
  kept.clear();
  for (const std::string_view word : words) {
    if (!is_width_neutral(word)) kept.push_back(word);
  }
  if (kept.size() == 2) {
    const bool short_int =
        (kept[0] == "short" && kept[1] == "int") || (kept[0] == "int" && kept[1] == "short");
    return short_int ? Promotion::to_int : Promotion::none;
  }
  if (kept.size() != 1) return Promotion::none;
  const std::string_view word = kept[0];
  if (word == "char" || word == "short" || word == "_Bool") return Promotion::to_int;
  if (word == "float") return Promotion::to_double;
  return names.promotion(word);
}

}  // namespace

std::string_view TypedefTokens::copy(std::string_view token) {
  constexpr std::size_t kRoom = 4096;  // enough for most statements
  if (chunks_.empty() || chunks_.back().size - chunks_.back().used < token.size()) {
    const std::size_t size = std::max(kRoom, token.size());
    chunks_.push_back({make_buffer<char>(size), size, 0});
  }
  Chunk& chunk = chunks_.back();
  char* const at = chunk.bytes.get() + chunk.used;
  if (!token.empty()) std::memcpy(at, token.data(), token.size());
  chunk.used += token.size();
  return {at, token.size()};
}

void TypedefNames::learn(const WordList& before, std::span<const std::string_view> after) {
  const std::size_t start = first_declarator(after);
  base_.clear();
  for (const Word* node = before.first(); node != nullptr; node = node->next) {
    if (!node->empty()) base_.push_back(node->view());
  }
  for (std::size_t i = 0; i < start; ++i) base_.push_back(after[i]);
  const Promotion promotion = promotion_of(base_, *this, kept_);
  bool added = false;

  std::size_t begin = start;
  std::int64_t depth = 0;
  for (std::size_t i = start; i <= after.size(); ++i) {
    if (i < after.size()) {
      if (is_char(after[i], '(')) ++depth;
      if (is_char(after[i], ')')) --depth;
      if (!is_char(after[i], ',') || depth != 0) continue;
    }
    const std::span<const std::string_view> declarator = after.subspan(begin, i - begin);
    begin = i + 1;
    if (declarator.size() == 1 && is_word(declarator[0])) {
      names_.insert(declarator[0], added) = promotion;
      continue;
    }
    // Not a plain name: the name it declares is not narrow, whatever it was.
    for (const std::string_view token : declarator) {
      if (is_word(token) && !is_width_neutral(token) && !is_c_keyword(token)) {
        names_.insert(token, added) = Promotion::none;
        break;
      }
    }
  }
}

// Told by the length first: most words are no keyword of that length.
bool is_c_keyword(std::string_view word) noexcept {
  switch (word.size()) {
    case 2:
      return word == "do" || word == "if";
    case 3:
      return word == "asm" || word == "for" || word == "int";
    case 4:
      return word == "auto" || word == "bool" || word == "case" || word == "char" ||
             word == "else" || word == "enum" || word == "goto" || word == "long" ||
             word == "true" || word == "void";
    case 5:
      return word == "_Bool" || word == "break" || word == "const" || word == "false" ||
             word == "float" || word == "short" || word == "union" || word == "while";
    case 6:
      return word == "double" || word == "extern" || word == "inline" || word == "return" ||
             word == "signed" || word == "sizeof" || word == "static" || word == "struct" ||
             word == "switch" || word == "typeof";
    case 7:
      return word == "_Atomic" || word == "_BitInt" || word == "alignas" || word == "alignof" ||
             word == "default" || word == "nullptr" || word == "typedef";
    case 8:
      return word == "_Alignas" || word == "_Alignof" || word == "_Complex" || word == "_Generic" ||
             word == "continue" || word == "register" || word == "restrict" || word == "unsigned" ||
             word == "volatile";
    case 9:
      return word == "_Noreturn" || word == "constexpr";
    case 10:
      return word == "_Decimal32" || word == "_Decimal64" || word == "_Imaginary";
    case 11:
      return word == "_Decimal128";
    case 12:
      return word == "thread_local";
    case 13:
      return word == "_Thread_local" || word == "static_assert" || word == "typeof_unqual";
    case 14:
      return word == "_Static_assert";
    default:
      return false;
  }
}

bool is_width_neutral(std::string_view word) noexcept {
  switch (word.size()) {
    case 5:
      return word == "const";
    case 6:
      return word == "signed";
    case 7:
      return word == "_Atomic" || word == "__const";
    case 8:
      return word == "restrict" || word == "unsigned" || word == "volatile";
    case 9:
      return word == "__const__";
    case 10:
      return word == "__restrict" || word == "__volatile";
    case 12:
      return word == "__restrict__" || word == "__volatile__";
    default:
      return false;
  }
}

}  // namespace dclsift
