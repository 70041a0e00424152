#include "emit/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "base/char_class.h"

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
bool is_storage_word(const Word& word) noexcept {
  switch (word.text()[0]) {
    case 's':
      return text_is(word, "static");
    case 'e':
      return text_is(word, "extern");
    case 'a':
      return text_is(word, "auto");
    case 'r':
      return text_is(word, "register");
    case 'i':
      return text_is(word, "inline");
    case 'c':
      return text_is(word, "const");
    case 'v':
      return text_is(word, "volatile");
    case '_':
      return text_is(word, "__inline") || text_is(word, "__inline__") || text_is(word, "_Noreturn");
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
  if (begins_like_name(*first_word) && !is_storage_word(*first_word)) {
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
    const bool storage = is_storage_word(*node);
    if (begins_like_name(*node) && !storage) return nullptr;  // a type
    if (place == nullptr && !storage) place = node;
  }
  return place != nullptr ? place : name;
}

// The tokens of one word list as a prototype line shows them, from a word
// on: its words, empty ones passed over, with "int" before `int_before`.
class ListTokens {
 public:
  // From `node` (not an empty one), at the "int" put in before it if
  // `at_int`.
  ListTokens(const Word* node, const Word* int_before, bool at_int) noexcept
      : node_(node), int_before_(int_before), at_int_(at_int) {}
  [[nodiscard]] bool done() const noexcept { return node_ == nullptr; }
  // The word at hand; null for the "int" put in.
  [[nodiscard]] const Word* word() const noexcept { return at_int_ ? nullptr : node_; }
  // Whether the token at hand is `token`.
  [[nodiscard]] bool is(std::string_view token) const noexcept {
    return at_int_ ? token == "int" : text_is(*node_, token);
  }
  void advance() noexcept {
    if (at_int_) {
      at_int_ = false;
      return;
    }
    node_ = node_->next;
    settle();
  }

 private:
  void settle() noexcept {
    while (node_ != nullptr && node_->empty()) node_ = node_->next;
    at_int_ = node_ != nullptr && node_ == int_before_;
  }
  const Word* node_;
  const Word* int_before_;
  bool at_int_ = false;
};

// What a token is to the spacing of -t: a name, one of the punctuation
// characters that the spacing tells apart (the separator between two
// parameters counts as a comma), or anything else; and, before the first
// token of a line, nothing.
enum TokenClass : unsigned char {
  kName,
  kStar,
  kOpen,
  kOpenBracket,
  kClose,
  kCloseBracket,
  kComma,
  kSemicolon,
  kOther,
  kLineStart,
  kClasses,
  // Not a class, but where the line stands once a "(" is held back (see
  // `LineWriter::place`).
  kHeldOpen = kClasses
};

// The class of a token of one character `c` (or of any token that begins
// like a name, for `c` a name's first character).
constexpr TokenClass class_of_char(unsigned char c) noexcept {
  if (is_identifier_char(c)) return kName;
  switch (c) {
    case '*':
      return kStar;
    case '(':
      return kOpen;
    case '[':
      return kOpenBracket;
    case ')':
      return kClose;
    case ']':
      return kCloseBracket;
    case ',':
      return kComma;
    case ';':
      return kSemicolon;
    default:
      return kOther;
  }
}

constexpr std::array<TokenClass, 256> kClassOfFirst = [] {
  std::array<TokenClass, 256> classes{};
  for (std::size_t c = 0; c < classes.size(); ++c) {
    classes[c] = class_of_char(static_cast<unsigned char>(c));
  }
  return classes;
}();

// Whether -t puts a space between tokens of classes `a` and `b` (no "("):
// one between two words, none after "*", "(" or "[" and none before ")",
// ",", ";", "[" or "]", and one after a comma that no ")" follows. None
// before the first token.
constexpr bool conventional_space(TokenClass a, TokenClass b) noexcept {
  if (a == kLineStart) return false;
  if (a == kComma) return b != kClose;
  if (a == kStar || a == kOpen || a == kOpenBracket) return false;
  switch (b) {
    case kClose:
    case kComma:
    case kSemicolon:
    case kOpenBracket:
    case kCloseBracket:
      return false;
    default:
      break;
  }
  if (a == kName) return true;
  return (a == kClose || a == kCloseBracket) && b == kName;
}

constexpr std::array<std::array<bool, kClasses>, kClasses> kSpaceBetween = [] {
  std::array<std::array<bool, kClasses>, kClasses> spaces{};
  for (std::size_t a = 0; a < kClasses; ++a) {
    for (std::size_t b = 0; b < kClasses; ++b) {
      spaces[a][b] = conventional_space(static_cast<TokenClass>(a), static_cast<TokenClass>(b));
    }
  }
  return spaces;
}();

// Whether -t holds back a "(" after a token of class `a`: after a name, a ")"
// or anything else that is no "*", "(", "[" or ",", the space before the
// "(" depends on the token after it.
constexpr bool holds_open_after(TokenClass a) noexcept {
  return a != kLineStart && a != kComma && a != kStar && a != kOpen && a != kOpenBracket;
}

// The step of -t before a token of class `b`, where the line stands at `a` (a
// class, or a "(" held back): no space (0), one space (1), or the slow way
// through `LineWriter::place` (2), when a "(" is held back or is to be.
constexpr std::array<std::array<unsigned char, kClasses>, kClasses + 1> kSpacingStep = [] {
  std::array<std::array<unsigned char, kClasses>, kClasses + 1> steps{};
  for (std::size_t a = 0; a <= kClasses; ++a) {
    for (std::size_t b = 0; b < kClasses; ++b) {
      const auto before = static_cast<TokenClass>(a);
      const bool slow = before == kHeldOpen || (b == kOpen && holds_open_after(before));
      steps[a][b] = slow ? 2 : kSpaceBetween[a][b] ? 1 : 0;
    }
  }
  return steps;
}();

// Whether a word's text is the separator ", " between two parameters.
bool is_separator(const char* text) noexcept {
  return text[0] == ',' && text[1] == ' ' && text[2] == '\0';
}

// The class of a word's text, and whether it is the separator ", ".
struct WordClass {
  TokenClass token;
  bool separator;
};

[[gnu::always_inline]] inline WordClass class_of_word(const char* text) noexcept {
  const TokenClass first = kClassOfFirst[static_cast<unsigned char>(text[0])];
  if (first == kName || text[1] == '\0') [[likely]] {
    return {first, false};
  }
  if (is_separator(text)) return {kComma, true};
  return {kOther, false};
}

// Writes a prototype line token by token for -t and -x: each word that -x
// names is left out (`kLeaving`), with the balanced parenthesised group right
// after it if there is one, and the tokens are spaced as today or, with -t
// (`kSpacing`), as people write C.
template <bool kSpacing, bool kLeaving>
class LineWriter {
 public:
  LineWriter(OutputSink& out, const Options& options) noexcept : out_(out), options_(options) {}

  // Punctuation of the wrapper or the line: "P((", "(", "));" or ");". No
  // space goes inside it, whatever the spacing.
  [[gnu::always_inline]] void add(std::string_view run) {
    const TokenClass first = kClassOfFirst[static_cast<unsigned char>(run[0])];  // "P" a name
    if constexpr (kSpacing) {
      const unsigned char step = kSpacingStep[last_][first];
      if (step < 2) [[likely]] {
        if (step != 0) put_char(' ');
      } else if (!place(first)) {
        return;
      }
    }
    out_.write(run);
    last_ = kClassOfFirst[static_cast<unsigned char>(run.back())];
  }
  // Ends the line: a "(" held back is written.
  void finish() {
    if (last_ == kHeldOpen) put_char('(');
    last_ = kLineStart;
    put_char('\n');
  }

  // The words of a list, word by word, as a line without -t or -x is
  // written: most words need no look beyond the word before them. The
  // separator between two parameters, ", ", is no word. A word that -x
  // names is passed over with its group, and so is the "int" put in when
  // -x names "int".
  void add_words(const WordList& list, const Word* int_before = nullptr) {
    for (const Word* node = list.first(); node != nullptr; node = node->next) {
      const char* const text = node->text();
      if (text[0] == '\0') continue;
      if (node == int_before) {
        if (kLeaving && left_out("int")) {
          ListTokens tokens(node, int_before, true);
          pass_over_group(tokens);
          if (tokens.word() != nullptr) {
            node = tokens.word();  // the ")" that closes the group
            continue;
          }
        } else {
          add_word(nullptr, "int", kName);
        }
      }
      WordClass word{kOther, false};
      if constexpr (kSpacing) {
        word = class_of_word(text);
      } else {
        word = {is_identifier_char(static_cast<unsigned char>(text[0])) ? kName : kOther,
                is_separator(text)};
      }
      if (word.separator) {
        if (!kSpacing) {
          out_.write(", ");
        } else if (const unsigned char step = kSpacingStep[last_][kComma]; step < 2) [[likely]] {
          if (step != 0) put_char(' ');
          put_char(',');
          last_ = kComma;
        } else if (place(kComma)) {
          put_char(',');
        }
        continue;
      }
      if (kLeaving && left_out(text)) {
        ListTokens tokens(node, int_before, false);
        pass_over_group(tokens);
        node = tokens.word();  // the word itself, or the ")" that closes its group
        continue;
      }
      add_word(node, {}, word.token);
    }
  }

 private:
  // One word that the line keeps (`text`, or the node's when there is one).
  [[gnu::always_inline]] void add_word(const Word* node, std::string_view text, TokenClass token) {
    if (!kSpacing) {
      put_word(node, text, false, token == kName);
    } else if (const unsigned char step = kSpacingStep[last_][token]; step < 2) [[likely]] {
      // The space before the word is decided by the two alone.
      last_ = token;
      put_word(node, text, step != 0, false);
    } else if (place(token)) {
      put_word(node, text, false, false);
    }
  }

  [[nodiscard]] bool left_out(const char* text) const noexcept {
    return options_.left_out.contains(text);
  }

  // At a word that -x names: passes over the group right after it, to the
  // ")" that closes it, when the words of the list close it before the
  // next separator; else over the word alone.
  static void pass_over_group(ListTokens& tokens) noexcept {
    ListTokens group = tokens;
    group.advance();
    if (group.done() || !group.is("(")) return;
    std::size_t depth = 0;
    for (; !group.done() && !group.is(", "); group.advance()) {
      if (group.is("(")) ++depth;
      if (group.is(")") && --depth == 0) {
        tokens = group;
        return;
      }
    }
  }

  // Writes one character, straight into the sink's buffer when there is
  // room.
  [[gnu::always_inline]] void put_char(char c) {
    std::size_t room = 0;
    char* const at = out_.space(room);
    if (room != 0) {
      *at = c;
      out_.commit(1);
      return;
    }
    out_.put(c);
  }

  // Writes a word (`text`, or the node's when there is one), with a space
  // before it if `before` and after it if `after`: a node's straight into
  // the sink's buffer when it fits there.
  [[gnu::always_inline]] void put_word(const Word* word, std::string_view text, bool before,
                                       bool after) {
    std::size_t room = 0;
    char* const at = word != nullptr ? out_.space(room) : nullptr;
    if (at != nullptr && room > 1) [[likely]] {
      at[0] = ' ';
      const std::size_t lead = before ? 1 : 0;
      const std::size_t length = word->copy_into(at + lead, room - lead);
      if (length < room - lead) [[likely]] {  // with a byte to spare, for the space
        at[lead + length] = ' ';
        out_.commit(lead + length + (after ? 1 : 0));
        return;
      }
    }
    put_word_through(word != nullptr ? word->view() : text, before, after);
  }
  [[gnu::noinline]] void put_word_through(std::string_view text, bool before, bool after) {
    if (before) out_.put(' ');
    out_.write(text);
    if (after) out_.put(' ');
  }

  // With -t, before the next token that the line keeps, of class `token`:
  // writes the space before it, decided by the token before and, before a
  // "(", by the token after. That "(" is held back until the next token
  // comes: false when `token` is such a "(", which is then not to be
  // written.
  bool place(TokenClass token) {
    if (last_ == kHeldOpen) {
      // A space before the "(" when a name or ")" stands before it and "*"
      // after it.
      if (token == kStar && (before_open_ == kName || before_open_ == kClose)) put_char(' ');
      put_char('(');
      last_ = kOpen;
    }
    if (token == kOpen && holds_open_after(static_cast<TokenClass>(last_))) {
      before_open_ = static_cast<TokenClass>(last_);
      last_ = kHeldOpen;
      return false;
    }
    if (kSpaceBetween[last_][token]) put_char(' ');
    last_ = token;
    return true;
  }

  OutputSink& out_;
  const Options& options_;
  // The class of the token written last, or `kHeldOpen` while a "(" is held
  // back after a token of class `before_open_`.
  unsigned char last_ = kLineStart;
  TokenClass before_open_ = kLineStart;
};

// Whether a line is written through `LineWriter`: only -t and -x need it.
bool needs_line_writer(const Options& options) noexcept {
  return options.conventional_spacing || !options.left_out.empty();
}

// Calls `write` with the line writer that the options ask for, one of -t
// and -x at least.
template <class Write>
void write_with_line_writer(OutputSink& out, const Options& options, Write&& write) {
  const bool leaving = !options.left_out.empty();
  if (!options.conventional_spacing) {
    LineWriter<false, true> line(out, options);
    write(line);
  } else if (leaving) {
    LineWriter<true, true> line(out, options);
    write(line);
  } else {
    LineWriter<true, false> line(out, options);
    write(line);
  }
}

void print_prototype_tokens(OutputSink& out, const Options& options, const WordList& declaration,
                            const WordList& parameters) {
  write_with_line_writer(out, options, [&](auto& line) {
    line.add_words(declaration, implicit_int_place(declaration));
    // Each piece of punctuation is written as the constant it is.
    if (options.ansi_wrapper) {
      line.add("P((");
    } else {
      // Without -t a plain list opens as on every other line, "( ".
      line.add(options.conventional_spacing ? "(" : "( ");
    }
    line.add_words(parameters);
    if (options.ansi_wrapper) {
      line.add("));");
    } else {
      line.add(");");
    }
    line.finish();
  });
}

}  // namespace

void print_prototype(OutputSink& out, const Options& options, const WordList& declaration,
                     const WordList& parameters, std::int64_t line) {
  if (options.line_numbers) print_line_comment(out, line);
  if (needs_line_writer(options)) [[unlikely]] {
    print_prototype_tokens(out, options, declaration, parameters);
    return;
  }
  print_words(out, declaration, implicit_int_place(declaration));
  if (options.ansi_wrapper) {
    out.write("P((");
    print_words(out, parameters);
    out.write("));\n");
  } else {
    out.write("( ");
    print_words(out, parameters);
    out.write(");\n");
  }
}

void print_macro_head(OutputSink& out, const Options& options, const WordList& words,
                      std::int64_t line) {
  if (options.line_numbers) print_line_comment(out, line);
  if (needs_line_writer(options)) [[unlikely]] {
    write_with_line_writer(out, options, [&](auto& writer) {
      writer.add_words(words);
      writer.add(";");
      writer.finish();
    });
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

// The branch lines that lead from branch `from` of `group` to branch `to`,
// each made in `line`.
void write_branch_lines(OutputSink& out, const ConditionGroup& group, std::size_t from,
                        std::size_t to, std::string& line) {
  for (std::size_t branch = from + 1; branch <= to; ++branch) {
    group.branch_line_text(branch, line);
    write_line(out, line);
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
    write_branch_lines(out, open[at], written_[same].branch, open[at].branch(), line_);
    written_[same].branch = open[at].branch();
    ++same;
    at = next_group(at + 1);
  } else {
    close_to(out, same);
  }
  for (; at < count; at = next_group(at + 1)) {
    const ConditionGroup& group = open[at];
    group.opening_line_text(line_);
    write_line(out, line_);
    write_branch_lines(out, group, 0, group.branch(), line_);
    written_.push_back({group.id, group.branch(), at});
  }
}

void ConditionWriter::close_all(OutputSink& out) {
  close_to(out, 0);
}

}  // namespace dclsift
