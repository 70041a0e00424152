#include "output/writer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "reader/char_class.h"

namespace dclsift {

void print_line_comment(OutputSink& out, std::int64_t line) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  const auto width = static_cast<std::size_t>(end - digits);
  out.write("/*");
  for (std::size_t pad = width; pad < 8; ++pad) out.put(' ');
  out.write(std::string_view(digits, width));
  out.write(" */ ");
}

namespace {

// Each word as it is; a word that begins like a name is followed by a space.
// "int " goes before the node `int_before`, if there is one. A word is
// copied straight into the sink's buffer when it fits there, else written
// through the sink.
void print_words(OutputSink& out, const WordList& list, const Word* int_before = nullptr) {
  for (const Word* node = list.first(); node != nullptr; node = node->next) {
    if (node->empty()) continue;
    if (node == int_before) out.write("int ");
    const bool name = is_identifier_char(static_cast<unsigned char>(node->text()[0]));
    std::size_t room = 0;
    char* const space = out.space(room);
    if (space != nullptr) {
      const std::size_t length = node->copy_into(space, room);
      if (length < room) {  // with a byte to spare, for the space
        space[length] = ' ';
        out.commit(length + (name ? 1 : 0));
        continue;
      }
    }
    out.write(node->view());
    if (name) out.put(' ');
  }
}

bool begins_like_name(const Word& word) noexcept {
  return is_identifier_char(static_cast<unsigned char>(word.text()[0]));
}

// The words that may stand before a function's name and give it no type:
// storage classes, "inline" and the qualifiers. Told by the first byte.
bool is_storage_word(std::string_view word) noexcept {
  switch (word[0]) {
    case 's':
      return word == "static";
    case 'e':
      return word == "extern";
    case 'a':
      return word == "auto";
    case 'r':
      return word == "register";
    case 'i':
      return word == "inline";
    case 'c':
      return word == "const";
    case 'v':
      return word == "volatile";
    case '_':
      return word == "__inline" || word == "__inline__" || word == "_Noreturn";
    default:
      return false;
  }
}

// Where a head that names no type gets its "int": before the first word
// that is no storage word ("static int f", "static int *f", "int *f"), or
// before the name itself. The name is the head's last word that begins like
// one; a head without it gets "int" before everything when it has fewer
// than two words. Null when the head has a type.
const Word* implicit_int_place(const WordList& declaration) noexcept {
  const Word* first_word = declaration.first();
  while (first_word != nullptr && first_word->empty()) first_word = first_word->next;
  if (first_word == nullptr) return nullptr;
  // Most heads begin with their type: a name, and a later name.
  if (begins_like_name(*first_word) && !is_storage_word(first_word->view())) {
    for (const Word* node = first_word->next; node != nullptr; node = node->next) {
      if (!node->empty() && begins_like_name(*node)) return nullptr;
    }
    return first_word;  // the name alone
  }
  const Word* name = nullptr;
  int words = 0;
  for (const Word* node = first_word; node != nullptr; node = node->next) {
    if (node->empty()) continue;
    ++words;
    if (begins_like_name(*node)) name = node;
  }
  if (name == nullptr) return words < 2 ? first_word : nullptr;
  const Word* place = nullptr;
  for (const Word* node = first_word; node != name; node = node->next) {
    if (node->empty()) continue;
    const bool storage = is_storage_word(node->view());
    if (begins_like_name(*node) && !storage) return nullptr;  // a type
    if (place == nullptr && !storage) place = node;
  }
  return place != nullptr ? place : name;
}

// A prototype line as a list of tokens, for -t and -x: the words, with
// "int" where the head gets it, and the wrapper's and the line's own
// punctuation.
class LineTokens {
 public:
  explicit LineTokens(const Options& options) : options_(options) { tokens_.reserve(64); }

  void add_words(const WordList& list, const Word* int_before = nullptr) {
    for (const Word* node = list.first(); node != nullptr; node = node->next) {
      if (node->empty()) continue;
      if (node == int_before) tokens_.push_back({"int", true});
      const std::string_view text = node->view();
      // The separator between two parameters is a comma and a space.
      tokens_.push_back(text == ", " ? Token{", ", false} : Token{text, true});
    }
  }
  // Punctuation of the wrapper or the line, which no space follows.
  void add(std::string_view text) { tokens_.push_back({text, false}); }

  // Writes the line: the words that -x names left out, with the group
  // after each, and spaced as today or, with -t, as people write C.
  void write(OutputSink& out) {
    leave_out_words();
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (!options_.conventional_spacing) {
        out.write(tokens_[i].text);
        if (tokens_[i].word && is_name(tokens_[i].text)) out.put(' ');
        continue;
      }
      out.write(text(i) == "," ? "," : tokens_[i].text);
      if (i + 1 < tokens_.size() && conventional_space(i)) out.put(' ');
    }
  }

 private:
  struct Token {
    std::string_view text;
    bool word;  // from a word list, not the line's own punctuation
  };

  static bool is_name(std::string_view text) noexcept {
    return is_identifier_char(static_cast<unsigned char>(text[0]));
  }

  // The token's text as -t reads it: the parameter separator is a comma.
  [[nodiscard]] std::string_view text(std::size_t i) const noexcept {
    return tokens_[i].text == ", " && !tokens_[i].word ? std::string_view(",") : tokens_[i].text;
  }

  // The tokens of the line without each word that -x names and the balanced
  // parenthesised group right after it, if there is one.
  void leave_out_words() {
    if (options_.left_out.empty()) return;
    std::vector<Token> kept;
    kept.reserve(tokens_.size());
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      const Token& token = tokens_[i];
      const bool named = token.word && std::find(options_.left_out.begin(), options_.left_out.end(),
                                                 token.text) != options_.left_out.end();
      if (!named) {
        kept.push_back(token);
        continue;
      }
      if (i + 1 < tokens_.size() && tokens_[i + 1].word && tokens_[i + 1].text == "(") {
        std::size_t depth = 0;
        std::size_t end = i + 1;
        for (; end < tokens_.size() && tokens_[end].word; ++end) {
          if (tokens_[end].text == "(") ++depth;
          if (tokens_[end].text == ")" && --depth == 0) break;
        }
        // A group that the words do not close is no group of the word's.
        if (end < tokens_.size() && tokens_[end].word) i = end;
      }
    }
    tokens_.swap(kept);
  }

  // Whether -t puts a space between token `i` and the next: one between two
  // words, none after "*", "(" or "[" and none before ")", ",", ";", "[" or
  // "]", none before a "(" unless a word or ")" stands before it and "*"
  // after it, and one after a comma that no ")" follows.
  bool conventional_space(std::size_t i) const noexcept {
    const std::string_view a = text(i);
    const std::string_view b = text(i + 1);
    if (a == ",") return b != ")";
    if (a == "*" || a == "(" || a == "[") return false;
    if (b == ")" || b == "," || b == ";" || b == "[" || b == "]") return false;
    if (b == "(") {
      return (is_name(a) || a == ")") && i + 2 < tokens_.size() && text(i + 2) == "*";
    }
    if (is_name(a)) return true;
    return (a == ")" || a == "]") && is_name(b);
  }

  const Options& options_;
  std::vector<Token> tokens_;
};

// Whether a line is written through `LineTokens`: only -t and -x need it.
bool needs_line_tokens(const Options& options) noexcept {
  return options.conventional_spacing || !options.left_out.empty();
}

void print_prototype_tokens(OutputSink& out, const Options& options, const WordList& declaration,
                            const WordList& parameters) {
  LineTokens line(options);
  line.add_words(declaration, implicit_int_place(declaration));
  if (options.ansi_wrapper) {
    line.add("P");
    line.add("(");
  }
  line.add("(");
  line.add_words(parameters);
  line.add(")");
  if (options.ansi_wrapper) line.add(")");
  line.add(";");
  line.write(out);
  out.put('\n');
}

}  // namespace

void print_prototype(OutputSink& out, const Options& options, const WordList& declaration,
                     const WordList& parameters, std::int64_t line) {
  if (options.line_numbers) print_line_comment(out, line);
  if (needs_line_tokens(options)) [[unlikely]] {
    print_prototype_tokens(out, options, declaration, parameters);
    return;
  }
  print_words(out, declaration, implicit_int_place(declaration));
  out.write(options.ansi_wrapper ? "P((" : "( ");
  print_words(out, parameters);
  out.write(options.ansi_wrapper ? "));\n" : ");\n");
}

void print_macro_head(OutputSink& out, const Options& options, const WordList& words,
                      std::int64_t line) {
  if (options.line_numbers) print_line_comment(out, line);
  if (needs_line_tokens(options)) [[unlikely]] {
    LineTokens tokens(options);
    tokens.add_words(words);
    tokens.add(";");
    tokens.write(out);
    out.put('\n');
    return;
  }
  print_words(out, words);
  out.write(";\n");
}

namespace {

void write_line(OutputSink& out, std::string_view text) {
  out.write(text);
  out.put('\n');
}

// The branch lines that lead from branch `from` of `group` to branch `to`.
void write_branch_lines(OutputSink& out, const ConditionGroup& group, std::size_t from,
                        std::size_t to) {
  for (std::size_t branch = from + 1; branch <= to; ++branch) {
    write_line(out, group.branch_line_text(branch));
  }
}

}  // namespace

void ConditionWriter::close_to(OutputSink& out, std::size_t depth) {
  while (written_.size() > depth) {
    write_line(out, "#endif");
    written_.pop_back();
  }
}

void ConditionWriter::enter(OutputSink& out, std::span<const ConditionGroup> open,
                            std::size_t count, std::size_t unchanged) {
  // The written groups that stand below what changed are still the same;
  // the comparison begins after them.
  unchanged = std::min(unchanged, count);
  std::size_t same = static_cast<std::size_t>(
      std::partition_point(written_.begin(), written_.end(),
                           [unchanged](const Written& written) { return written.at < unchanged; }) -
      written_.begin());
  const auto next_group = [&](std::size_t at) {
    while (at < count && open[at].guard) ++at;
    return at;
  };
  std::size_t at = next_group(same == 0 ? 0 : written_[same - 1].at + 1);
  while (same < written_.size() && at < count && written_[same].id == open[at].id &&
         written_[same].branch == open[at].branch()) {
    ++same;
    at = next_group(at + 1);
  }
  if (same == written_.size() && at == count) return;
  if (same < written_.size() && at < count && written_[same].id == open[at].id) {
    // The same group, in a later branch.
    close_to(out, same + 1);
    write_branch_lines(out, open[at], written_[same].branch, open[at].branch());
    written_[same].branch = open[at].branch();
    ++same;
    at = next_group(at + 1);
  } else {
    close_to(out, same);
  }
  for (; at < count; at = next_group(at + 1)) {
    const ConditionGroup& group = open[at];
    write_line(out, group.opening_line_text());
    write_branch_lines(out, group, 0, group.branch());
    written_.push_back({group.id, group.branch(), at});
  }
}

void ConditionWriter::close_all(OutputSink& out) {
  close_to(out, 0);
}

}  // namespace dclsift
