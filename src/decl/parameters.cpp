#include "decl/parameters.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace dclsift {

namespace {

// The same test as `text_is` of a word, for a token's text.
bool text_is(std::string_view word, std::string_view text) noexcept {
  return word == text;
}

char first_char(const Word& word) noexcept {
  return word.text()[0];
}
char first_char(std::string_view word) noexcept {
  return word.empty() ? '\0' : word[0];
}

// The words that make a parameter list prototype-style even alone: "f(int)"
// declares a parameter of type int, "f(a)" names one. "signed" is no such
// word: code older than C89 uses it as a name. For a word of a list, or
// for a token's text.
template <class Text>
bool is_type_keyword(const Text& word) noexcept {
  switch (first_char(word)) {
    case 'v':
      return text_is(word, "void");
    case 'c':
      return text_is(word, "char");
    case 's':
      return text_is(word, "short");
    case 'i':
      return text_is(word, "int");
    case 'l':
      return text_is(word, "long");
    case 'f':
      return text_is(word, "float");
    case 'd':
      return text_is(word, "double");
    case 'u':
      return text_is(word, "unsigned");
    case '_':
      return text_is(word, "_Bool");
    default:
      return false;
  }
}

void copy_nodes(WordList& into, const WordList& from) {
  for (const Word* node = from.first(); node != nullptr; node = node->next)
    into.append(node->view());
}

// What a list read without its words has shown so far: nothing.
void start_shape(ParameterParser& parser) noexcept {
  parser.parameters_seen = 0;
  parser.names_only = true;
  parser.number_alone = false;
}

// Starts a new call: no parameters, nothing matched.
void start_call(ParameterParser& parser) noexcept {
  parser.param_table.clear();
  parser.param_matched.clear();
  parser.keeps_words = parser.list_wanted;
  parser.keeps_names = !parser.list_wanted && parser.warnings != nullptr;
  start_shape(parser);
  // Clearing a map clears all its buckets: only one that was filled is.
  if (parser.index_built) parser.slots_by_name.clear();
  parser.index_built = false;
}

// How the parameters of a list are kept: as words (`all`); only as what the
// rules ask of them (`shape`); or as that, with what the warnings read of a
// list whose prototype is not written (`names`): the words of each
// parameter while all so far were one name alone, as in an old-style list,
// whose declarations are checked.
enum class Keep { all, shape, names };

// The parameter being read: its words, or, when the parser keeps none
// (`keeps_words` false), what the rules ask of it: how many words, and what
// the first one is.
template <Keep kKeep>
class CurrentParameter {
 public:
  explicit CurrentParameter(ParameterParser& parser)
      : parser_(parser),
        words_(kKeep == Keep::all ? WordList::with_head(&parser.words) : WordList()) {}

  [[gnu::always_inline]] void take(std::string_view text) {
    if constexpr (kKeep == Keep::all) {
      words_.append(text);
    } else {
      if (!text.empty() && count_++ == 0) {  // the empty token of a NUL byte is no word
        first_ = static_cast<unsigned char>(text[0]);
        // Once a parameter is no name alone, the list is no old-style one.
        name_ = parser_.names_only && is_identifier_char(first_) && !is_type_keyword(text);
      }
      if constexpr (kKeep == Keep::names) take_for_warnings(text);
    }
  }

  // The parameter is complete: it goes into the table, and the next begins.
  [[gnu::always_inline]] void store() {
    if constexpr (kKeep == Keep::all) {
      parser_.param_table.push_back(std::move(words_));
      words_ = WordList::with_head(&parser_.words);
    } else {
      ++parser_.parameters_seen;
      parser_.names_only = parser_.names_only && count_ == 1 && name_;
      parser_.number_alone =
          parser_.number_alone || (count_ == 1 && first_ >= '0' && first_ <= '9');
      count_ = 0;
      if constexpr (kKeep == Keep::names) {
        // Kept while the list may be an old-style one.
        if (parser_.names_only) parser_.param_table.push_back(std::move(words_));
      }
    }
  }

  // What was taken of the list so far is forgotten.
  void forget_list() {
    parser_.param_table.clear();
    parser_.param_matched.clear();
    start_shape(parser_);
    if constexpr (kKeep == Keep::all) {
      words_ = WordList::with_head(&parser_.words);
    } else if constexpr (kKeep == Keep::names) {
      words_ = WordList();
    }
    count_ = 0;
  }

 private:
  // With `Keep::names`: the words of a parameter that may still be one name
  // alone, in a list of such parameters, are kept, empty tokens included;
  // its list is begun with its first word.
  [[gnu::always_inline]] void take_for_warnings(std::string_view text) {
    if (!parser_.names_only || count_ > 1 || (count_ == 1 && !name_)) return;
    if (words_.first() == nullptr) words_ = WordList::with_head(&parser_.words);
    words_.append(text);
  }

  ParameterParser& parser_;
  WordList words_;
  std::size_t count_ = 0;    // words taken, without their texts
  bool name_ = false;        // the first begins like a name and is no type keyword
  unsigned char first_ = 0;  // the first byte of the first
};

// What the first byte of a token in a parameter list may say: it is the
// comma between two parameters, it opens or closes square brackets, it is an
// operator (which no parameter list holds outside square brackets: a list
// with one is a macro's arguments, as in `BIT_OP(band, &=)`), or it is a
// digit (a parameter that is a number alone makes a macro's arguments too).
enum ListSign : std::uint8_t {
  kComma = 1,
  kOpenBracket = 2,
  kCloseBracket = 4,
  kOperator = 8,
  kDigit = 16
};

constexpr std::array<std::uint8_t, 256> kListSigns = [] {
  std::array<std::uint8_t, 256> signs{};
  signs[','] = kComma;
  signs['['] = kOpenBracket;
  signs[']'] = kCloseBracket;
  for (const char c : std::string_view("=+-&|^!%<>?:~/"))
    signs[static_cast<unsigned char>(c)] = kOperator;
  for (char c = '0'; c <= '9'; ++c) signs[static_cast<unsigned char>(c)] = kDigit;
  return signs;
}();

[[gnu::noinline]] void note_list_sign(ParameterParser& parser, std::uint8_t sign) noexcept {
  if (sign == kOpenBracket) ++parser.list_brackets;
  if (sign == kCloseBracket) --parser.list_brackets;
  if (sign == kOperator && parser.list_brackets == 0) parser.list_is_call = true;
  if (sign == kDigit) parser.list_digit_seen = true;
}

// The sign of a token that is not empty.
[[gnu::always_inline]] inline std::uint8_t list_sign(std::string_view text) noexcept {
  return kListSigns[static_cast<unsigned char>(text[0])];
}

// Starts the notes of a list.
void start_list_notes(ParameterParser& parser) noexcept {
  parser.list_is_call = false;
  parser.list_digit_seen = false;
  parser.list_brackets = 0;
}

// Whether a parameter is a number alone: its one word begins with a digit,
// as in `__printf(2, 3)`.
bool has_number_alone(const ParameterParser& parser) noexcept {
  if (!parser.keeps_words) return parser.number_alone;
  for (const WordList& slot : parser.param_table) {
    const Word* word = nullptr;
    bool alone = true;
    for (const Word* node = slot.first(); node != nullptr; node = node->next) {
      if (node->empty()) continue;  // the head, or the empty token of a NUL byte
      alone = word == nullptr;
      word = node;
      if (!alone) break;
    }
    if (alone && word != nullptr && word->text()[0] >= '0' && word->text()[0] <= '9') {
      return true;
    }
  }
  return false;
}

// Parameter phase: reads up to the closing parenthesis of the head. Returns
// nothing when it was reached, or what ended the statement before it.
template <Keep kKeep>
[[gnu::always_inline]] inline std::optional<ParseKind> read_parameter_list(ParameterParser& parser,
                                                                           InputStream& in,
                                                                           ReaderState& state) {
  std::int64_t paren_depth = 0;
  bool token_seen = false;
  CurrentParameter<kKeep> current(parser);
  const std::string_view& text = parser.token.text;
  parser.list_wrapped = false;
  start_list_notes(parser);
  // A list of names and single characters only, in hand, is read at once:
  // its tokens go where the loop below would put them.
  if (read_flat_list(
          parser.token, in, state, [&](std::string_view flat) __attribute__((always_inline)) {
            // (A flat list has no empty token: a NUL byte ends it.)
            token_seen = true;
            const std::uint8_t sign = list_sign(flat);
            if (sign == 0) [[likely]] {
              current.take(flat);
            } else if (sign == kComma) {
              current.store();
            } else {
              note_list_sign(parser, sign);
              current.take(flat);
            }
          })) {
    if (token_seen) current.store();
    return std::nullopt;
  }
  // Not such a list: what was taken from it is forgotten.
  current.forget_list();
  start_list_notes(parser);
  token_seen = false;
  for (;;) {
    // Counted before the token is read: the reader has then delivered
    // everything up to the token's first character, and nothing after it.
    const std::uint64_t literals = state.literals;
    if (next_token(parser.token, in, state) < 0) return ParseKind::NO_LIST;
    if (!token_seen && parser.token.first() == '(') parser.list_wrapped = true;
    if (parser.token.first() == ')') {
      if (paren_depth == 0) {
        if (token_seen) current.store();
        if (literals != parser.literals_before) parser.list_is_call = true;
        return std::nullopt;
      }
      --paren_depth;
    }
    if (parser.token.first() == ';') return ParseKind::DECLARATION_ONLY;
    token_seen = true;
    if (!text.empty()) {
      if (const std::uint8_t sign = list_sign(text); sign > kComma) note_list_sign(parser, sign);
    }
    if (parser.token.first() == ',' && paren_depth == 0) {
      current.store();
      continue;
    }
    current.take(text);
    if (parser.token.first() == '(') ++paren_depth;
  }
}

// The list of a head whose prototype is not written, read for the warnings:
// out of line, as only -w reads it.
[[gnu::noinline]] std::optional<ParseKind> read_parameter_list_for_warnings(ParameterParser& parser,
                                                                            InputStream& in,
                                                                            ReaderState& state) {
  return read_parameter_list<Keep::names>(parser, in, state);
}

// Whether a word that begins like a name stands before the first word equal
// to `name`: "register a;" has none, "struct s *s;" has "struct".
bool has_type_word_before(const WordList& list, std::string_view name) noexcept {
  for (const Word* node = list.first(); node != nullptr; node = node->next) {
    if (node->view() == name) return false;
    if (is_identifier_char(static_cast<unsigned char>(node->text()[0]))) return true;
  }
  return false;
}

// A declared parameter with no type before its name is an "int", as in
// "register i;": the word goes right after the head.
void give_implicit_int(WordList& list) {
  list.insert_after(*list.first(), "int");
}

// Standard types that are at least as wide as int everywhere: an old-style
// parameter of one of them needs no promotion.
bool is_wide_standard_type(std::string_view word) noexcept {
  static constexpr std::string_view kWide[] = {
      "size_t",        "ssize_t",       "ptrdiff_t",     "intptr_t",       "uintptr_t",
      "intmax_t",      "uintmax_t",     "off_t",         "time_t",         "int32_t",
      "uint32_t",      "int64_t",       "uint64_t",      "int_least32_t",  "uint_least32_t",
      "int_fast32_t",  "uint_fast32_t", "int_least64_t", "uint_least64_t", "int_fast64_t",
      "uint_fast64_t",
  };
  for (const std::string_view wide : kWide) {
    if (word == wide) return true;
  }
  return false;
}

// Warns when an old-style parameter's type is one word that is neither a C
// type nor a typedef read so far: if that type is narrower than int, the
// caller passes an int and the prototype is wrong.
void check_parameter_type(ParameterParser& parser, const WordList& slot, std::int64_t line) {
  const Word* type = nullptr;
  const Word* name = nullptr;
  for (const Word* node = slot.first(); node != nullptr; node = node->next) {
    if (node->empty()) continue;
    if (name != nullptr) return;  // more than two words: a pointer, an array, ...
    (type == nullptr ? type : name) = node;
  }
  if (name == nullptr || !is_identifier_char(static_cast<unsigned char>(type->text()[0]))) return;
  const std::string_view type_name = type->view();
  if (is_c_keyword(type_name) || is_wide_standard_type(type_name)) return;
  if (parser.typedefs != nullptr && parser.typedefs->known(type_name)) return;
  std::string text = "parameter '";
  text.append(name->view()).append("' of '").append(parser.function_name);
  text.append("' has type '").append(type_name);
  text.append("', which is no C type and no typedef read before it: if it is narrower than int, ");
  text.append("the prototype is wrong; name the header that defines it before this file");
  parser.warnings->warn(line, text);
}

// Replaces the parameter that `declarator` names, if any, by the declarator
// with its statement's base type in front.
void match_declarator(ParameterParser& parser, const WordList& base_words,
                      const WordList& declarator, std::int64_t line) {
  const std::size_t slot = parser.param_table.size() <= kLinearMatchLimit
                               ? take_matching_slot_linear(parser, declarator)
                               : take_matching_slot_indexed(parser, declarator);
  if (slot == parser.param_table.size()) return;
  WordList& replaced = parser.param_table[slot];
  const std::string name(replaced.last()->view());
  replaced = word_list_join(base_words, declarator);
  promote_narrow_types(replaced, parser.typedefs);
  if (!name.empty() && !has_type_word_before(replaced, name)) give_implicit_int(replaced);
  if (parser.warnings != nullptr) check_parameter_type(parser, replaced, line);
}

// The name that a parenthesised declarator such as "(*sig(int s))" declares:
// its first word that begins like a name and is no keyword.
void note_declarator_name(ParameterParser& parser) {
  parser.declarator_name.clear();
  // Only the warnings about a head whose prototype is written name it.
  if (parser.warnings == nullptr || !parser.keeps_words || parser.param_table.empty()) return;
  for (const Word* node = parser.param_table[0].first(); node != nullptr; node = node->next) {
    const std::string_view word = node->view();
    if (!word.empty() && is_identifier_char(static_cast<unsigned char>(word[0])) &&
        !is_c_keyword(word) && !is_width_neutral(word)) {
      parser.declarator_name.assign(word);
      return;
    }
  }
}

// The parameter part of the prototype, made of the slot lists themselves.
WordList build_result(ParameterParser& parser) {
  if (parser.param_table.empty()) return WordList(word_new("void", &parser.words), &parser.words);
  WordList result = WordList::with_head(&parser.words);
  const std::size_t count = parser.param_table.size();
  for (std::size_t i = 0; i < count; ++i) {
    WordList& slot = parser.param_table[i];
    const Word* entry = slot.first()->next;
    // Counts entries, not words: a replaced slot always holds two copied heads.
    if (entry == nullptr || (entry->next == nullptr && !text_is(*entry, "void"))) {
      result.append("int");
    }
    result.link(std::move(slot));
    if (i + 1 < count) result.append(", ");
  }
  return result;
}

// The parameter part of the prototype when it is wanted; else a null list.
WordList result_list(ParameterParser& parser) {
  return parser.list_wanted ? build_result(parser) : WordList();
}

// Declaration phase: reads the old-style parameter declarations up to the
// body, merging each declarator into the parameter it names.
//   type1 f(a, b) type2 a; type3 b; {
//                ^ from here
ParseResult read_declarations(ParameterParser& parser, InputStream& in, ReaderState& state) {
  // Only declarations match parameters: the marks are made for them.
  parser.param_matched.assign(parser.param_table.size(), 0);
  std::int64_t paren_depth = 0;
  bool base_taken = false;
  bool token_seen = false;
  WordList base_words = WordList::with_head(&parser.words);
  WordList current = WordList::with_head(&parser.words);
  const std::string_view& text = parser.token.text;
  for (;;) {
    // The line of the token about to be read: a declarator is told about on
    // the line of the "," or ";" that ends it, not on the line after.
    const std::int64_t line = parser.warnings != nullptr ? in.line() : 0;
    if (next_token(parser.token, in, state) < 0) return {ParseKind::NO_LIST, {}};
    if (parser.token.first() == ',' && paren_depth == 0) {
      if (!token_seen) return {ParseKind::NO_LIST, {}};
      match_declarator(parser, base_words, current, line);
      if (!base_taken) {
        base_words = word_list_base_type(current);
        base_taken = true;
      }
      current = WordList::with_head(&parser.words);
      continue;
    }
    if (parser.token.first() == ';') {
      if (!token_seen) return {ParseKind::DECLARATION_ONLY, {}};
      match_declarator(parser, base_words, current, line);
      base_taken = false;
      base_words = WordList::with_head(&parser.words);
      current = WordList::with_head(&parser.words);
      continue;
    }
    if (text == "{}") return {ParseKind::PARAMETER_LIST, result_list(parser)};
    if (text == "register") continue;
    // No parameter declaration begins with "(": the head was a parenthesised
    // declarator such as "(*fp)" in "int (*fp)(int);", not a definition.
    if (!token_seen && parser.token.first() == '(') {
      note_declarator_name(parser);
      return {ParseKind::NO_LIST, {}};
    }
    token_seen = true;
    current.append(text);
    if (parser.token.first() == '(') ++paren_depth;
    if (parser.token.first() == ')') --paren_depth;
  }
}

// After a prototype-style list: the tokens up to the body are no parameter
// declarations but trailing attributes or macros ("__attribute__((x))",
// "__THROW"), so they are passed over up to the first ";" (a declaration)
// or brace block (the body) outside parentheses. An "=" there means a
// variable; a "}" the end of something that was no head. When the
// function's name comes again with a "(" after it, a second head follows,
// as an old-style head written next to a prototype-style one for compilers
// of either kind: only the body ends that.
ParseResult read_after_prototype_list(ParameterParser& parser, InputStream& in, ReaderState& state,
                                      std::string_view name) {
  std::int64_t paren_depth = 0;
  bool token_seen = false;  // a token other than "," and "register" came
  bool comma_seen = false;
  bool after_name = false;  // the last token was the name, outside parentheses
  bool second_head = false;
  const std::string_view& text = parser.token.text;
  for (;;) {
    if (next_token(parser.token, in, state) < 0) return {ParseKind::NO_LIST, {}};
    const std::string_view token = text;
    const bool outside = paren_depth == 0;
    if (outside && token == "{}") return {ParseKind::PARAMETER_LIST, result_list(parser)};
    if (token == "register" || (outside && token == ",")) {
      comma_seen = comma_seen || token == ",";
      after_name = false;
      continue;
    }
    if (token == "(") {
      // "int (*fp)(int);": the head was a parenthesised declarator.
      if (!token_seen) {
        note_declarator_name(parser);
        return {ParseKind::NO_LIST, {}};
      }
      second_head = second_head || after_name;
      ++paren_depth;
    } else if (token == ")") {
      if (paren_depth > 0) --paren_depth;
    } else if (outside && !second_head) {
      if (token == ";" || token == "}") return {ParseKind::DECLARATION_ONLY, {}};
      if (token == "=") return {ParseKind::NO_LIST, {}, true};
    }
    token_seen = true;
    after_name = outside && !comma_seen && !name.empty() && token == name;
  }
}

void build_name_index(ParameterParser& parser) {
  for (std::size_t i = 0; i < parser.param_table.size(); ++i) {
    ++parser.match_probes;
    if (parser.param_matched[i] != 0) continue;
    const std::string_view name = parser.param_table[i].last()->view();
    auto found = parser.slots_by_name.find(name);
    if (found == parser.slots_by_name.end()) {
      found = parser.slots_by_name.emplace(name, SlotQueue{}).first;
    }
    found->second.slots.push_back(i);
  }
  parser.index_built = true;
}

}  // namespace

ParseResult parse_parameters(ParameterParser& parser, InputStream& in, ReaderState& state,
                             std::string_view name) {
  start_call(parser);
  parser.function_name = name;
  parser.declarator_name.clear();
  ParseResult result;
  const std::uint64_t directives = state.directives;
  std::optional<ParseKind> ended;
  if (parser.keeps_names) [[unlikely]] {
    ended = read_parameter_list_for_warnings(parser, in, state);
  } else {
    ended = parser.keeps_words ? read_parameter_list<Keep::all>(parser, in, state)
                               : read_parameter_list<Keep::shape>(parser, in, state);
  }
  const bool directive_in_list = state.directives != directives;
  if (ended) {
    result.kind = *ended;
    result.ended_in_list = *ended == ParseKind::NO_LIST;
  } else if (parser.list_is_call || (parser.list_digit_seen && has_number_alone(parser))) {
    // A macro's arguments: the declaration ends after them.
    result.kind = ParseKind::MACRO_CALL;
  } else if (is_old_style_list(parser)) {
    result = read_declarations(parser, in, state);
  } else {
    result = read_after_prototype_list(parser, in, state, name);
  }
  parser.param_table.clear();  // what did not move into the result goes now
  result.wrapped = parser.list_wrapped;
  result.directive_in_list = directive_in_list;
  return result;
}

bool is_old_style_list(const ParameterParser& parser) noexcept {
  if (!parser.keeps_words) return parser.parameters_seen != 0 && parser.names_only;
  if (parser.param_table.empty()) return false;
  for (const WordList& slot : parser.param_table) {
    const Word* word = nullptr;
    for (const Word* node = slot.first(); node != nullptr; node = node->next) {
      if (node->empty()) continue;  // the head, or the empty token of a NUL byte
      if (word != nullptr) return false;
      word = node;
    }
    if (word == nullptr || !is_identifier_char(static_cast<unsigned char>(word->text()[0])) ||
        is_type_keyword(*word)) {
      return false;
    }
  }
  return true;
}

WordList word_list_join(const WordList& first, const WordList& second) {
  WordList joined = WordList::with_head(first.arena());
  copy_nodes(joined, first);
  copy_nodes(joined, second);
  return joined;
}

bool word_list_has_name(const WordList& declarator, const WordList& parameter) {
  const std::string_view name = parameter.last()->view();
  for (const Word* node = declarator.first(); node != nullptr; node = node->next) {
    if (text_is(*node, name)) return true;
  }
  return false;
}

WordList word_list_base_type(const WordList& declarator) {
  WordList base = WordList::with_head(declarator.arena());
  Word* before_last_word = nullptr;  // in `base`, the node before the last word copied
  const Word* node = declarator.first();
  for (; node != nullptr && node->next != nullptr; node = node->next) {
    const auto first = static_cast<unsigned char>(node->text()[0]);
    if (first != 0 && !is_identifier_char(first)) break;
    Word* before = base.last();
    base.append(node->view());
    if (first != 0) before_last_word = before;
  }
  // An array's name is no part of its type: "int a [ 10 ]" gives "int".
  if (node != nullptr && text_is(*node, "[") && before_last_word != nullptr) {
    base.erase_after(*before_last_word);
  }
  return base;
}

void promote_narrow_types(WordList& list, const TypedefNames* typedefs) {
  std::int64_t words_after = word_list_count(list.first());
  Word* before = nullptr;
  Word* node = list.first();
  while (node != nullptr) {
    if (!node->empty()) --words_after;
    const Promotion learned = words_after == 1 && typedefs != nullptr && !node->empty()
                                  ? typedefs->promotion(node->view())
                                  : Promotion::none;
    if (learned != Promotion::none) {
      node = &list.replace_after(before, learned == Promotion::to_int ? "int" : "double");
      before = node;
      node = node->next;
      continue;
    }
    if (words_after < 2 && text_is(*node, "float") &&
        (before == nullptr || !text_is(*before, "long"))) {
      // "double" is longer than "float", so the node is replaced, not rewritten.
      node = &list.replace_after(before, "double");
    } else if (words_after < 2 && (text_is(*node, "char") || text_is(*node, "short"))) {
      if (before != nullptr && text_is(*before, "unsigned")) {
        list.erase_after(*before);
        word_set_text(*before, "int");
        node = before->next;
        continue;
      }
      word_set_text(*node, "int");
    }
    before = node;
    node = node->next;
  }
}

std::size_t take_matching_slot_linear(ParameterParser& parser, const WordList& declarator) {
  const std::size_t count = parser.param_table.size();
  for (std::size_t i = 0; i < count; ++i) {
    ++parser.match_probes;
    if (parser.param_matched[i] == 0 && word_list_has_name(declarator, parser.param_table[i])) {
      parser.param_matched[i] = 1;
      return i;
    }
  }
  return count;
}

std::size_t take_matching_slot_indexed(ParameterParser& parser, const WordList& declarator) {
  if (!parser.index_built) build_name_index(parser);
  const std::size_t none = parser.param_table.size();
  std::size_t best = none;
  SlotQueue* best_queue = nullptr;
  for (const Word* node = declarator.first(); node != nullptr; node = node->next) {
    ++parser.match_probes;
    const auto found = parser.slots_by_name.find(node->view());
    if (found == parser.slots_by_name.end()) continue;
    SlotQueue& queue = found->second;
    if (queue.next < queue.slots.size() && queue.slots[queue.next] < best) {
      best = queue.slots[queue.next];
      best_queue = &queue;
    }
  }
  if (best_queue == nullptr) return none;
  ++best_queue->next;
  parser.param_matched[best] = 1;
  return best;
}

}  // namespace dclsift
