#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "decl/typedefs.h"
#include "emit/warnings.h"
#include "lex/tokenizer.h"
#include "words/word_list.h"

namespace dclsift {

/// What `parse_parameters` found after a function head's opening parenthesis.
enum class ParseKind {
  PARAMETER_LIST,    // a body followed: the list holds the parameter words
  NO_LIST,           // a "," followed the parentheses, or the input ended
  DECLARATION_ONLY,  // a ";" ended the statement before any body
  MACRO_CALL,        // the parentheses hold what no parameter list holds
};

struct [[nodiscard]] ParseResult {
  ParseKind kind = ParseKind::NO_LIST;
  WordList list;  // the parameter words; null unless kind is PARAMETER_LIST
  // What the warnings need to know of how the head was read: NO_LIST at an
  // "=" (a variable), the input ended inside the parentheses, the list began
  // with "(" (a macro wraps it).
  bool initializer = false;
  bool ended_in_list = false;
  bool wrapped = false;
  bool directive_in_list = false;  // a preprocessor line stood inside the parentheses
};

/// Hashes names for lookups by string_view, without building a std::string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept {
    return std::hash<std::string_view>{}(name);
  }
};

/// Where the parameters with a given last word stand in the table, in order;
/// `next` is the first of them that no declaration has replaced yet.
struct SlotQueue {
  std::vector<std::size_t> slots;
  std::size_t next = 0;
};

/// The parser's working state, kept across calls so that its table and token
/// buffer are reused.
struct ParameterParser {
  // Every list of the current declaration takes its nodes from here; the
  // scanner resets it when the next declaration begins. It goes last.
  WordArena words;
  Token token;
  std::vector<WordList> param_table;  // one list per parameter, in order
  // Set once a declaration replaced the slot; made for the declarations.
  std::vector<char> param_matched;
  // For heads with many parameters: unmatched slots by their last word, built
  // at the first old-style declaration of the call.
  std::unordered_map<std::string, SlotQueue, NameHash, std::equal_to<>> slots_by_name;
  bool index_built = false;
  // Narrow typedef names that old-style declarations promote; none if null.
  const TypedefNames* typedefs = nullptr;
  // Where warnings about old-style parameters go (-w), and the name of the
  // function whose head is being read; for a head that was a parenthesised
  // declarator, the name inside it.
  Warnings* warnings = nullptr;
  std::string_view function_name;
  std::string declarator_name;
  bool list_wrapped = false;  // the list's first token was "("
  // The reader's count of literals before the head's "(" was read, set by
  // the caller; whether the list held what makes it a macro's arguments.
  std::uint64_t literals_before = 0;
  bool list_is_call = false;
  bool list_digit_seen = false;    // a token of the list began with a digit
  std::int64_t list_brackets = 0;  // the "[" of the list not yet closed
  // Whether the parameter part of the prototype is made at all: not for a
  // head whose prototype is not written.
  bool list_wanted = true;
  // Whether the parameters are kept as words in `param_table`. A list that
  // is not wanted keeps only what the rules ask of it: how many parameters
  // it has, whether each is one name and no type keyword (an old-style
  // list), and whether one is a number alone. With warnings, such a list
  // also keeps what they read of it (`keeps_names`): each parameter while
  // the list may still be an old-style one, whose declarations are checked.
  bool keeps_words = true;
  bool keeps_names = false;
  std::size_t parameters_seen = 0;
  bool names_only = true;
  bool number_alone = false;
  // The slots and names that matching declarators to parameters has looked
  // at, over the parser's life: it grows with the declarators and their
  // words, however many parameters a head has (the stress tests check it).
  std::uint64_t match_probes = 0;
};

/// Heads with up to this many parameters match declarations by a plain scan
/// of the table; larger ones use `slots_by_name`.
inline constexpr std::size_t kLinearMatchLimit = 16;

/// Reads a function head from the token after its opening parenthesis up to
/// and including its body, and returns the parameter words in prototype form
/// (old-style declarations merged in), or a marker saying why there is none.
/// `name` is the last word before the parenthesis, the function's name.
ParseResult parse_parameters(ParameterParser& parser, InputStream& in, ReaderState& state,
                             std::string_view name = {});

/// Whether the parameters read into the table make an old-style list: at
/// least one, each a single word that begins like a name and is no type
/// keyword. Any other list, "()" included, is prototype-style.
[[nodiscard]] bool is_old_style_list(const ParameterParser& parser) noexcept;

/// A new list: a head, then copies of every node of `first`, then of `second`.
[[nodiscard]] WordList word_list_join(const WordList& first, const WordList& second);

/// Whether some node of `declarator`, its head included, has the same text as
/// the last node of `parameter`.
[[nodiscard]] bool word_list_has_name(const WordList& declarator, const WordList& parameter);

/// A new list: a head, then copies of the leading nodes of `declarator` that
/// have a successor and whose text is empty or begins like a name; when the
/// copying stops at "[", the last word copied (the array's name) is left out.
[[nodiscard]] WordList word_list_base_type(const WordList& declarator);

/// Applies the default argument promotions to a declarator: "char" and
/// "short" followed by at most one word become "int" ("unsigned char c"
/// becomes "int c"), and "float" so followed, unless after "long", becomes
/// "double". With `typedefs`, a narrow typedef name followed by exactly one
/// word becomes what it promotes to.
void promote_narrow_types(WordList& list, const TypedefNames* typedefs = nullptr);

/// Finds the first unmatched slot whose parameter `declarator` names, marks
/// it matched and returns it; returns `param_table.size()` when there is none.
/// Both forms give the same answers; the indexed one takes time proportional
/// to the declarator alone, whatever the number of parameters.
std::size_t take_matching_slot_linear(ParameterParser& parser, const WordList& declarator);
std::size_t take_matching_slot_indexed(ParameterParser& parser, const WordList& declarator);

}  // namespace dclsift
