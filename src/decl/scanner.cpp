#include "decl/scanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_table.h"
#include "decl/checks.h"
#include "decl/parameters.h"
#include "emit/writer.h"
#include "lex/macros.h"
#include "words/word_list.h"

namespace dclsift {

namespace {

// Everything one scan works with; lives for one input.
struct Scan {
  Scan(InputStream& input, ReaderState& reading, const Options& chosen, OutputSink& output,
       TypedefNames& names, Warnings& warn, ScanMemory& memory) noexcept
      : in(input),
        state(reading),
        options(chosen),
        out(output),
        typedefs(names),
        warnings(warn),
        parser(memory.parser),
        typedef_tokens(memory.typedef_tokens),
        checks(memory.checks),
        lines_written(memory.lines_written),
        line_key(memory.line_key),
        unnumbered(memory.unnumbered) {}

  InputStream& in;
  ReaderState& state;
  const Options& options;
  OutputSink& out;
  TypedefNames& typedefs;
  Warnings& warnings;
  Token token;
  ParameterParser& parser;        // kept by the caller from one input to the next
  std::string held_word;          // an attribute word whose next token is read
  TypedefTokens& typedef_tokens;  // the tokens of a typedef after its keyword
  // With -c: the #if groups written so far, and the branches that were open
  // when the first word of the current declaration was taken.
  ConditionWriter conditions_written;
  std::uint64_t first_word_mark = 0;  // `Conditions::mark` then
  std::size_t first_word_groups = 0;  // how many groups (no guards) were open then
  bool notes_first_words = false;     // with -c or -w, which read them
  // With -w: what the checks of the heads keep; kept by the caller too.
  HeadChecks& checks;
  // The blocks of `extern "C" {` still open: their contents are read as
  // top-level code, and the "}" that closes one is a stray one.
  std::int64_t extern_blocks = 0;
  std::vector<std::string> call_tokens;  // a macro's call, after its "("
  // With -u: kept by the caller too.
  TextTable<bool, sampled_digest>& lines_written;
  std::string& line_key;
  std::size_t line_length = 0;  // of the line in `line_key`
  Options& unnumbered;
  // With -w: a typedef's block has just been read, and the declaration
  // after it names the type.
  bool typedef_block = false;
};

// With -c or -w, at the first word of a declaration: the #if branches that
// the definition begins in.
void note_first_word(Scan& scan) noexcept {
  scan.first_word_mark = scan.state.conditions->mark();
  scan.first_word_groups = scan.state.conditions->unguarded();
}

// Takes `text` into the declaration, noting the branches at its first word.
[[gnu::always_inline]] inline void take_word(Scan& scan, WordList& declaration,
                                             std::string_view text) {
  if (scan.notes_first_words && declaration.first() == declaration.last()) note_first_word(scan);
  declaration.append(text);
}

// With -c, the #if lines that lead to the groups that enclose the whole
// definition just read: those open, in the same branch, both when its first
// word was taken and now (a branch begun since then, and every group inside
// it, began inside the definition).
void enter_enclosing_groups(Scan& scan) {
  if (!scan.options.keep_conditions) return;
  Conditions& conditions = *scan.state.conditions;
  // Outside every group, with none written open, there is nothing to do.
  if (conditions.groups().empty() && scan.conditions_written.empty()) return;
  scan.conditions_written.enter(scan.out, conditions.groups(),
                                conditions.open_since_before(scan.first_word_mark),
                                conditions.take_low_water());
}

// How many lines, and bytes of them, the -u table of an input holds before
// it grows: the prototypes of a large source file.
constexpr std::size_t kUniqueLinesAtStart = 512;
constexpr std::size_t kUniqueBytesAtStart = 512 * 64;

void append_number(std::string& text, std::uint64_t number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, static_cast<std::size_t>(end - digits));
}

// With -u and -c: whether the line that `print` writes (given a sink and
// options) was written already for this input under the same #if groups;
// it is noted as written otherwise, and kept for `write_kept_line`.
template <class Print>
bool written_before(Scan& scan, Print&& print) {
  scan.line_key.clear();
  {
    OutputSink aside(scan.line_key);
    print(aside, scan.unnumbered);
    aside.flush();
  }
  scan.line_length = scan.line_key.size();
  if (scan.options.keep_conditions) {
    // The innermost written group around the line tells its branches and
    // those of every group around it, however deep they nest.
    const Conditions& conditions = *scan.state.conditions;
    const std::uint64_t branches =
        conditions.written_branch(conditions.open_since_before(scan.first_word_mark));
    if (branches != 0) append_number(scan.line_key += '\0', branches);
  }
  bool added = false;
  scan.lines_written.insert(scan.line_key, added);
  return !added;
}

// With -u: writes the line that `written_before` kept, after its -n comment.
void write_kept_line(Scan& scan, std::int64_t line) {
  if (scan.options.line_numbers) print_line_comment(scan.out, line);
  scan.out.write(std::string_view(scan.line_key).substr(0, scan.line_length));
}

// Writes a prototype line, which `print` writes given a sink and options,
// with the #if groups that lead to it under -c and its -n comment; `start`
// is where the line begins in the output. With -u a line whose text
// (without the comment) was written already for this input, under the
// same groups with -c, is not written again: without -c it is written into
// the sink and taken back, with -c it is made aside first, since the group
// lines go before it. Returns whether the line was written.
template <class Print>
bool write_line(Scan& scan, std::int64_t line, std::uint64_t& start, Print&& print) {
  OutputSink& out = scan.out;
  if (!scan.options.unique_lines) {
    enter_enclosing_groups(scan);
    start = out.written();
    print(out, scan.options);
    return true;
  }
  if (!scan.options.keep_conditions) {
    start = out.written();
    out.hold();
    if (scan.options.line_numbers) print_line_comment(out, line);
    const std::size_t from = out.held().size();
    print(out, scan.unnumbered);
    bool fresh = false;
    scan.lines_written.insert(out.held().substr(from), fresh);
    out.release(fresh);
    return fresh;
  }
  if (written_before(scan, print)) return false;
  enter_enclosing_groups(scan);
  start = out.written();
  write_kept_line(scan, line);
  return true;
}

// The line of the "(" of the head being read, wanted only for a line that is
// written or a warning (0 while the lines are not counted).
std::int64_t head_line(Scan& scan) noexcept {
  return scan.in.marked_line(InputStream::Mark::head);
}

void print_definition(Scan& scan, const WordList& declaration, const WordList& parameters) {
  const std::int64_t paren_line = head_line(scan);
  std::uint64_t start = 0;
  const bool written =
      write_line(scan, paren_line, start, [&](OutputSink& out, const Options& options) {
        print_prototype(out, options, declaration, parameters, paren_line);
      });
  // A name outside every #if group is checked for a second, different line.
  if (written && scan.warnings.enabled() && scan.first_word_groups == 0 &&
      scan.state.conditions->unguarded() == 0) {
    scan.checks.check_second_prototype(scan.warnings, scan.options, scan.out, declaration,
                                       parameters, paren_line, start);
  }
}

// Words that open an attribute group when a "(" follows them.
bool is_attribute_word(std::string_view text) noexcept {
  return text == "__attribute__" || text == "__attribute" || text == "__declspec";
}

// What a token means where a declaration is being read.
enum class TokenRole {
  word,            // taken into the head
  attribute_word,  // may open an attribute group
  block,           // "{}": a stray block, or the end of a candidate
  ends_candidate,  // "," or "=": the statement can never be a definition
  extern_word,
  typedef_word,
  static_word,
  inline_word,
  end,           // ";" or "}"
  open_paren,    // "("
  open_bracket,  // "[": a word, and what follows up to its "]"
};

// The role of `text`, told by its length first: most tokens are settled by
// one comparison.
[[gnu::always_inline]] inline TokenRole role_of(std::string_view text) noexcept {
  switch (text.size()) {
    case 1:
      switch (text[0]) {
        case ',':
        case '=':
          return TokenRole::ends_candidate;
        case ';':
        case '}':
          return TokenRole::end;
        case '(':
          return TokenRole::open_paren;
        case '[':
          return TokenRole::open_bracket;
        default:
          return TokenRole::word;
      }
    case 2:
      return text == "{}" ? TokenRole::block : TokenRole::word;
    case 6:
      if (text == "extern") return TokenRole::extern_word;
      if (text == "static") return TokenRole::static_word;
      if (text == "inline") return TokenRole::inline_word;
      return TokenRole::word;
    case 7:
      return text == "typedef" ? TokenRole::typedef_word : TokenRole::word;
    case 10:
    case 11:
    case 13:
      return is_attribute_word(text) ? TokenRole::attribute_word : TokenRole::word;
    default:
      return TokenRole::word;
  }
}

// Words after which a "(" opens a statement, not a parameter list: what a
// function body holds when its "{" was hidden in a macro.
bool is_statement_word(std::string_view text) noexcept {
  switch (text.size()) {
    case 2:
      return text == "if";
    case 3:
      return text == "for";
    case 5:
      return text == "while";
    case 6:
      return text == "switch" || text == "return" || text == "sizeof";
    default:
      return false;
  }
}

// The rest of a statement that stood where a declaration should: up to its
// first ";", brace block or "}". Returns false at the end of the input.
bool skip_to_statement_end(Scan& scan) {
  for (;;) {
    if (next_token(scan.token, scan.in, scan.state) < 0) return false;
    const std::string_view text = scan.token.text;
    if (text == ";" || text == "{}" || text == "}") return true;
  }
}

// The rest of an attribute group whose word is in `held_word` and whose "("
// has just been read, up to the matching ")": its tokens go into the head as
// they come. A group in which a literal stood is read but left out, as the
// literal would be written as "0". `literals_before` is the reader's count
// of literals before the "(". Returns false at the end of the input.
bool take_attribute_group(Scan& scan, WordList& declaration, std::uint64_t literals_before) {
  Word* const before = declaration.last();
  take_word(scan, declaration, scan.held_word);
  declaration.append("(");
  std::int64_t depth = 1;
  for (;;) {
    // Counted before the token is read: the reader has then delivered
    // everything up to the token's first character, and nothing after it.
    const std::uint64_t literals = scan.state.literals;
    if (next_token(scan.token, scan.in, scan.state) < 0) return false;
    const std::string_view text = scan.token.text;
    declaration.append(text);
    if (text == "(") ++depth;
    if (text == ")" && --depth == 0) {
      if (literals != literals_before) declaration.truncate_after(*before);
      return true;
    }
  }
}

// The rest of a typedef statement, up to its ";" (from which the typedef
// names are learned) or its first brace block (from which nothing is).
// Returns false at the end of the input. Out of line (see `read_macro_call`).
[[gnu::noinline]] bool read_typedef(Scan& scan, const WordList& declaration) {
  scan.typedef_tokens.clear();
  for (;;) {
    // The tokens that follow in hand are taken in one run, up to the ";" or
    // a token that only the tokenizer reads (a block, a comment...).
    const bool at_end = read_plain_run(
        scan.token, scan.in, scan.state, [&](std::string_view text) __attribute__((always_inline)) {
          if (text.size() == 1 && text[0] == ';') return false;
          scan.typedef_tokens.add_in_hand(text);
          return true;
        });
    if (at_end) {
      scan.typedefs.learn(declaration, scan.typedef_tokens.views());
      return true;
    }
    scan.typedef_tokens.keep();  // the bytes in hand may go
    if (next_token(scan.token, scan.in, scan.state) < 0) return false;
    const std::string_view text = scan.token.text;
    if (text == "{}") {
      scan.typedef_block = scan.warnings.enabled();
      return true;
    }
    if (text == ";") {
      scan.typedefs.learn(declaration, scan.typedef_tokens.views());
      return true;
    }
    scan.typedef_tokens.add(text);
  }
}

// `skip_statement`, for -w: tells whether an "=" stood in the statement (an
// initialised variable, such as an array of function pointers).
bool skip_statement_noting_initializer(Scan& scan) {
  bool initializer = false;
  for (;;) {
    if (next_token(scan.token, scan.in, scan.state) < 0) return initializer;
    const char first = scan.token.first();
    if (first == '=') initializer = true;
    if (first == ';' || first == '{') return initializer;
  }
}

// The rest of a statement whose "(" has just been read after at least one
// word, the last of them `name`: hands the head to the parameter parser and
// prints the prototype.
[[gnu::always_inline]] inline void finish_function_head(Scan& scan, const WordList& declaration,
                                                        std::string_view name, bool to_print) {
  note_head_begins(scan.state);
  scan.parser.list_wanted = to_print;
  ParseResult result = parse_parameters(scan.parser, scan.in, scan.state, name);
  note_head_ends(scan.state);
  switch (result.kind) {
    case ParseKind::NO_LIST:
      if (scan.warnings.enabled()) {
        result.initializer = skip_statement_noting_initializer(scan) || result.initializer;
      } else {
        skip_statement(scan.token, scan.in, scan.state);
      }
      break;
    case ParseKind::DECLARATION_ONLY:
    case ParseKind::MACRO_CALL:
      break;
    case ParseKind::PARAMETER_LIST:
      if (to_print) print_definition(scan, declaration, result.list);
      break;
  }
  if (scan.warnings.enabled()) {
    scan.checks.check_head(scan.warnings, scan.options, declaration, result, to_print, scan.in,
                           scan.parser.declarator_name, scan.token.text);
  }
}

// Reads the token after an attribute word (kept in `held_word`). Returns 1
// when it opened a group, which has been taken into the head; 0 when it is
// some other token, now in `token`, before which the word was an ordinary
// one; -1 at the end of the input.
int read_after_attribute_word(Scan& scan, WordList& declaration, std::uint64_t& literals) {
  literals = scan.state.literals;
  if (next_token(scan.token, scan.in, scan.state) < 0) return -1;
  if (scan.token.text != "(") return 0;
  return take_attribute_group(scan, declaration, literals) ? 1 : -1;
}

// What a declaration being read has taken so far.
struct Head {
  bool word_taken = false;
  bool group_taken = false;
  bool to_print = true;
};

// The rest of a head's square brackets, whose "[" has been taken, up to the
// matching "]": every token there is a word of the head, and a "(" opens no
// list. Returns 0 after the "]", or ";", "," or "=" where one of them ended
// the brackets as it ends a head anywhere (that token in `token`), or -1 at
// the end of the input.
[[gnu::noinline]] int read_bracketed(Scan& scan, WordList& declaration) {
  std::int64_t depth = 1;
  for (;;) {
    if (next_token(scan.token, scan.in, scan.state) < 0) return -1;
    const std::string_view text = scan.token.text;
    if (text.size() == 1) {
      switch (text[0]) {
        case ';':
        case ',':
        case '=':
          return text[0];
        case '[':
          ++depth;
          break;
        case ']':
          --depth;
          break;
        default:
          break;
      }
    }
    take_word(scan, declaration, text);
    if (depth == 0) return 0;
  }
}

// Takes a token whose role is a word, "static" or "inline" into the head, as
// the declaration loop does; returns false for a token of any other role,
// taking nothing.
[[gnu::always_inline]] inline bool take_head_word(Scan& scan, WordList& declaration, Head& head,
                                                  std::string_view text, TokenRole role) {
  switch (role) {
    case TokenRole::static_word:
      if (!scan.options.include_static) head.to_print = false;
      break;
    case TokenRole::inline_word:
      if (!head.word_taken) return true;  // dropped
      break;
    case TokenRole::word:
      break;
    default:
      return false;
  }
  take_word(scan, declaration, text);
  head.word_taken = true;
  return true;
}

// "extern" in a head, just read; `literals` is the reader's count of
// literals before it, and becomes the count before the token left in hand. Followed by a literal
// and "{" (`extern "C" {`), it opens a block whose contents are read as top-level code, and the
// declaration ends (returns 1). Followed by a literal and another token, both
// are passed over and the head goes on from that token, now in `token`;
// otherwise "extern" is a word of the head, and the token after it is in
// `token` (returns 0). Returns -1 at the end of the input.
int read_after_extern(Scan& scan, WordList& declaration, Head& head, std::uint64_t& literals) {
  const std::uint64_t before_extern = literals;
  literals = scan.state.literals;
  if (next_token(scan.token, scan.in, scan.state) < 0) return -1;
  if (scan.token.text != "0" || scan.state.literals == before_extern) {
    take_word(scan, declaration, "extern");
    head.word_taken = true;
    return 0;
  }
  if (take_open_brace(scan.token, scan.in, scan.state)) {
    ++scan.extern_blocks;
    return 1;
  }
  literals = scan.state.literals;
  return next_token(scan.token, scan.in, scan.state) < 0 ? -1 : 0;
}

// The name that a typedef with a block declares, the last word before the
// "," or ";" after the block: known from then on, for -w.
void learn_typedef_name(Scan& scan, const WordList& declaration) {
  const Word* last = declaration.last();
  if (last->empty() || !is_identifier_char(static_cast<unsigned char>(last->text()[0]))) return;
  scan.typedefs.learn_known(last->view());
}

// A "}" where a declaration is read: the end of an `extern "C"` block, whose
// braces are not counted, or a stray one.
void take_closing_brace(Scan& scan) noexcept {
  if (scan.extern_blocks == 0) return;
  --scan.extern_blocks;
  note_brace_closes_block(scan.state);
}

// The call of a function-like macro of the run, whose "(" has just been
// read after the head's words in `declaration` (the last of them the
// macro's name), to its matching ")": a ";" inside it included. A macro
// that makes whole definitions ends the declaration there; the call of any
// other followed by a body is written as it stands, unless a literal stood
// in it; followed by anything else, the call is read again as a parameter
// list. `literals` is the reader's count of literals before the "(".
// Returns false at the end of the input. Out of line, as `read_typedef`:
// few declarations are either, and the loop of the declarations stays small.
[[gnu::noinline]] bool read_macro_call(Scan& scan, WordList& declaration, const Head& head,
                                       MacroKind kind, std::uint64_t literals) {
  note_macro_call(scan.state, true);  // until the token after the call is read
  scan.call_tokens.clear();
  std::int64_t depth = 1;
  std::uint64_t literals_at_close = 0;  // before the ")" was read
  for (;;) {
    literals_at_close = scan.state.literals;
    if (next_token(scan.token, scan.in, scan.state) < 0) return false;
    const std::string_view text = scan.token.text;
    scan.call_tokens.emplace_back(text);
    if (text == "(") ++depth;
    if (text == ")" && --depth == 0) break;
  }
  if (kind == MacroKind::definitions) return true;
  const std::uint64_t literals_after_close = scan.state.literals;
  if (next_token(scan.token, scan.in, scan.state) < 0) return false;
  note_macro_call(scan.state, false);
  const std::string_view name = declaration.last()->view();
  if (scan.token.text == "{}") {
    if (!head.to_print || literals_at_close != literals) return true;
    declaration.append("(");
    for (const std::string& token : scan.call_tokens) declaration.append(token);
    const std::int64_t paren_line = head_line(scan);
    std::uint64_t start = 0;
    write_line(scan, paren_line, start, [&](OutputSink& out, const Options& options) {
      print_macro_head(out, options, declaration, paren_line);
    });
    return true;
  }
  // No body: the call is read again as a parameter list, with the token
  // after it; its literals are those counted before its ")".
  scan.call_tokens.emplace_back(scan.token.text);
  replay_tokens(scan.state, std::move(scan.call_tokens));
  scan.parser.literals_before = literals + (scan.state.literals - literals_after_close);
  finish_function_head(scan, declaration, name, head.to_print);
  return true;
}

// Whether a byte is white space that a plain statement or list may hold.
constexpr bool is_plain_gap(unsigned char byte) noexcept {
  return byte == ' ' || byte == '\t' || byte == '\n';
}

// Whether a word before the first "(", "=" or ";" of a plain static
// statement is read as an ordinary word of the head: not "extern",
// "typedef" or an attribute word, which have rules of their own, and not a
// number.
bool is_plain_head_word(std::string_view word) noexcept {
  if (word[0] >= '0' && word[0] <= '9') return false;
  switch (word.size()) {
    case 6:
      return word != "extern";
    case 7:
      return word != "typedef";
    case 10:
    case 11:
    case 13:
      return !is_attribute_word(word);
    default:
      return true;
  }
}

// What a byte is to the words of a plain static statement: white space
// that it may hold, the first byte of a word, or one of the characters that
// go on or end its head; any other byte makes it none.
enum class PlainHeadByte : unsigned char {
  other,
  gap,
  name,
  star,
  bracket,
  equals,
  semicolon,
  open
};

constexpr std::array<PlainHeadByte, 256> kPlainHeadBytes = [] {
  std::array<PlainHeadByte, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    PlainHeadByte kind = PlainHeadByte::other;
    if (is_plain_gap(byte)) {
      kind = PlainHeadByte::gap;
    } else if (is_identifier_char(byte)) {
      kind = PlainHeadByte::name;
    } else if (byte == '*') {
      kind = PlainHeadByte::star;
    } else if (byte == '[') {
      kind = PlainHeadByte::bracket;
    } else if (byte == '=') {
      kind = PlainHeadByte::equals;
    } else if (byte == ';') {
      kind = PlainHeadByte::semicolon;
    } else if (byte == '(') {
      kind = PlainHeadByte::open;
    }
    bytes[static_cast<std::size_t>(c)] = kind;
  }
  return bytes;
}();

// How a plain static statement goes on after its words (see
// `plain_static_statement`).
enum class PlainEnd {
  none,         // it is no plain one
  list,         // a flat parameter list, then the body's "{" or a ";"
  initializer,  // "=": an initialised variable
  semicolon,    // ";": a variable
};

struct PlainStatic {
  PlainEnd end = PlainEnd::none;
  const unsigned char* after = nullptr;  // just after the ")", "=" or ";"
  const unsigned char* next = nullptr;   // after a list: the "{" or ";" after it
};

// The end of a name whose first byte is at `p`; null when the bytes in hand
// end in it.
const unsigned char* plain_name_end(const unsigned char* p, const unsigned char* end) noexcept {
  const unsigned char* const stop = scan_name(p + 1, end);
  return stop == end ? nullptr : stop;
}

// The first byte from `p` on that is no white space a plain statement or
// list may hold, or `end`.
const unsigned char* plain_gap_end(const unsigned char* p, const unsigned char* end) noexcept {
  while (p != end && is_plain_gap(*p)) ++p;
  return p;
}

// Where the "]" of square brackets whose "[" is at `p` ends, when only names
// and white space stand in them; null otherwise.
const unsigned char* plain_brackets_end(const unsigned char* p, const unsigned char* end) noexcept {
  for (++p; p != end; ++p) {
    if (*p == ']') return p + 1;
    if (is_plain_gap(*p)) continue;
    if (!is_identifier_char(*p)) return nullptr;
    p = plain_name_end(p, end);
    if (p == nullptr) return nullptr;
    --p;
  }
  return nullptr;
}

// Where the ")" of a flat parameter list ends, from its first byte `p`,
// when the list holds only names that begin with no digit, "*", "," and "."
// between white space, and is followed, after white space, by a "{" or a
// ";" (in `next`); null otherwise.
const unsigned char* plain_list_end(const unsigned char* p, const unsigned char* end,
                                    const unsigned char*& next) noexcept {
  bool digit_first = false;
  const unsigned char* const close = scan_flat_list(p, end, digit_first);
  if (close == end || *close != ')' || digit_first) return nullptr;
  p = plain_gap_end(close + 1, end);
  if (p == end || (*p != '{' && *p != ';')) return nullptr;
  next = p;
  return close + 1;
}

// The rest of a static statement whose "static" has just been read, when
// it is plain in the bytes in hand: words, "*" and square brackets that
// hold names, up to an "=", a ";", or a "(" after the name (no statement
// word and no macro of the run; no brackets before it) that opens a plain
// flat list. The bytes hold nothing for the reader's rules (no comment,
// literal, directive or backslash) and no white space but spaces, tabs and
// newlines.
PlainStatic plain_static_statement(const Scan& scan) {
  const InputStream& in = scan.in;
  const int lookahead = scan.state.lookahead;
  const unsigned char* p = in.pos();
  const unsigned char* const end = in.end();
  if (lookahead <= 0) return {};  // also while tokens given back wait
  if (!is_plain_gap(static_cast<unsigned char>(lookahead))) {
    // The lookahead stands for itself just before `pos()`.
    if (p == in.begin() || p[-1] != lookahead) return {};
    --p;
  }
  std::string_view name;  // the last word, while it is the last token
  bool brackets = false;
  for (;; ++p) {
    if (p == end) return {};
    switch (kPlainHeadBytes[*p]) {
      case PlainHeadByte::gap:
        continue;
      case PlainHeadByte::equals:
        return {PlainEnd::initializer, p + 1};
      case PlainHeadByte::semicolon:
        return {PlainEnd::semicolon, p + 1};
      case PlainHeadByte::open:
        break;
      case PlainHeadByte::star:
        name = {};
        continue;
      case PlainHeadByte::bracket:
        p = plain_brackets_end(p, end);
        if (p == nullptr) return {};
        --p;
        name = {};
        brackets = true;
        continue;
      case PlainHeadByte::name: {
        const unsigned char* const stop = plain_name_end(p, end);
        if (stop == nullptr) return {};
        name = {reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p)};
        if (!is_plain_head_word(name)) return {};
        p = stop - 1;
        continue;
      }
      case PlainHeadByte::other:
        return {};
    }
    break;  // at the "("
  }
  if (brackets || name.empty() || name == "static" || is_statement_word(name)) return {};
  if (scan.state.macros != nullptr && scan.state.macros->kind(name) != MacroKind::none) return {};
  const unsigned char* next = nullptr;
  const unsigned char* const after = plain_list_end(p + 1, end, next);
  if (after == nullptr) return {};
  return {PlainEnd::list, after, next};
}

// The state that reading a statement's tokens one by one leaves once the
// token that ends just before `after` is read: that token's last byte
// delivered, and the lookahead after it.
void deliver_up_to(Scan& scan, const unsigned char* after) {
  scan.in.advance_to(after);
  scan.state.at_line_start = false;
  note_delivered(scan.state, after[-1]);
  scan.state.lookahead = next_source_char(scan.in, scan.state);
}

// At the "(" of a head just read: when the rest of its list is a plain flat
// one in hand (see `plain_list_end`) and a ";" follows it, the head is a
// declaration, which writes nothing whatever its words: the list is read
// as the parameter parser reads it, a flat one, and the ";" as the token
// after it, with the head open from the "(" on; returns true. Returns false,
// having read nothing, otherwise, and always on the reference path.
bool pass_over_plain_declaration(Scan& scan) {
  if (scan.in.reference_path()) return false;
  const int lookahead = scan.state.lookahead;
  const unsigned char* const p = scan.in.pos();
  // The lookahead, the list's first byte, stands just before `pos()`.
  if (lookahead <= 0 || p == scan.in.begin() || p[-1] != lookahead) return false;
  // Most lists are a definition's, before its body: told first by the byte
  // after the first ")", looked for among the next few hundred bytes only,
  // so that a "(" that no ")" follows costs no look through the rest of the
  // bytes in hand each time.
  constexpr std::ptrdiff_t kLongestList = 512;
  const unsigned char* const end = scan.in.end();
  const std::ptrdiff_t span = std::min(end - (p - 1), kLongestList);
  const auto* close =
      static_cast<const unsigned char*>(std::memchr(p - 1, ')', static_cast<std::size_t>(span)));
  if (close == nullptr) return false;
  const unsigned char* const q = plain_gap_end(close + 1, end);
  if (q == end || *q != ';') return false;
  // The first ")" is the list's, when the list is a plain one.
  const unsigned char* next = nullptr;
  const unsigned char* const after = plain_list_end(p - 1, end, next);
  if (after == nullptr) return false;
  note_head_begins(scan.state);
  deliver_up_to(scan, after);
  next_token(scan.parser.token, scan.in, scan.state);
  note_head_ends(scan.state);
  return true;
}

// The rest of a plain static head whose list ends just before `after`, read
// as the parameter parser reads it: the list is a flat one (old-style or
// not), and the body after it (whose "{" is at `next`) is read as the token
// "{}", or the ";" of a declaration as the next token, with the head open
// from the "(" on.
void pass_over_plain_static_head(Scan& scan, const unsigned char* after,
                                 const unsigned char* next) {
  note_head_begins(scan.state);
  deliver_up_to(scan, after);
  const bool read =
      (*next == '{' ? next_block_token_at(scan.parser.token, scan.in, scan.state, next)
                    : next_token(scan.parser.token, scan.in, scan.state)) >= 0;
  note_head_ends(scan.state);
  if (read) return;
  // The input ends in the body: what follows the list is passed over, as
  // after a head that is none.
  if (scan.warnings.enabled()) {
    skip_statement_noting_initializer(scan);
  } else {
    skip_statement(scan.token, scan.in, scan.state);
  }
}

// Without -s, at the "static" that begins a statement: a static statement
// that is plain in hand (see `plain_static_statement`) writes nothing. Read
// token by token, it has its words and brackets taken, and then, at an "=",
// the rest of the statement passed over; at a ";", it ends; at a "(", its
// head is read on (`pass_over_plain_static_head`). This takes the words at
// once and leaves the state that way leaves: the first word noted for -c
// and -w, and the token before what follows delivered with its lookahead.
// Nothing between is seen by the conditions, as no directive can stand
// there. Returns false, having read nothing, for any other statement, and
// always on the reference path, which reads every statement token by token.
bool skip_plain_static_statement(Scan& scan) {
  if (scan.in.reference_path()) return false;
  const PlainStatic plain = plain_static_statement(scan);
  if (plain.end == PlainEnd::none) return false;
  if (scan.notes_first_words) note_first_word(scan);
  note_macro_call(scan.state, false);
  if (plain.end == PlainEnd::list) {
    pass_over_plain_static_head(scan, plain.after, plain.next);
    return true;
  }
  deliver_up_to(scan, plain.after);
  if (plain.end == PlainEnd::initializer) skip_statement(scan.token, scan.in, scan.state);
  return true;
}

// Reads one top-level declaration, up to whatever ends it. Returns false at
// the end of the input.
bool scan_declaration(Scan& scan) {
  // The lists of the previous declaration are gone: their nodes go at once.
  scan.parser.words.reset();
  WordList declaration = WordList::with_head(&scan.parser.words);
  const bool names_typedef = std::exchange(scan.typedef_block, false);
  // A declaration that names a typedef's type is read token by token.
  const bool passes_over_statics = !scan.options.include_static && !names_typedef;
  Head head;
  bool token_in_hand = false;  // a token not yet looked at
  std::uint64_t literals = 0;  // the reader's count of literals before the token
  for (;;) {
    if (!token_in_hand) {
      // (The run reads no literal: it stops before one.)
      literals = scan.state.literals;
      // The words that follow in hand are taken in one run, up to a token
      // of another role. Each is a token after a macro's call, as below: a
      // directive after it finds the call over.
      token_in_hand = read_plain_run(
          scan.token, scan.in,
          scan.state, [&](std::string_view text) __attribute__((always_inline)) {
            note_macro_call(scan.state, false);
            const TokenRole role = role_of(text);
            // A "static" that begins a statement ends the run: the rest of
            // the statement may be passed over at once.
            if (role == TokenRole::static_word && !head.word_taken && passes_over_statics) {
              return false;
            }
            return take_head_word(scan, declaration, head, text, role);
          });
      if (!token_in_hand && next_token(scan.token, scan.in, scan.state) < 0) return false;
    }
    token_in_hand = false;
    note_macro_call(scan.state, false);  // the token after a macro's call is read
    const std::string_view text = scan.token.text;
    const TokenRole role = role_of(text);
    if (role == TokenRole::static_word && !head.word_taken && passes_over_statics &&
        skip_plain_static_statement(scan)) {
      return true;
    }
    if (take_head_word(scan, declaration, head, text, role)) continue;
    switch (role) {
      case TokenRole::attribute_word: {
        scan.held_word.assign(text);
        const int group = read_after_attribute_word(scan, declaration, literals);
        if (group < 0) return false;
        if (group > 0) {
          head.group_taken = true;
          continue;
        }
        take_word(scan, declaration, scan.held_word);
        head.word_taken = true;
        token_in_hand = true;
        continue;
      }
      case TokenRole::block:
        // A block where a declaration begins (the second body of an #if/#else
        // pair, a body whose head was a macro) is passed over alone.
        if (!head.word_taken && !head.group_taken) return true;
        [[fallthrough]];
      case TokenRole::ends_candidate:
        if (names_typedef) learn_typedef_name(scan, declaration);
        skip_statement(scan.token, scan.in, scan.state);
        return true;
      case TokenRole::open_bracket: {
        take_word(scan, declaration, text);
        head.word_taken = true;
        const int end = read_bracketed(scan, declaration);
        if (end < 0) return false;
        if (end == ';') return true;
        if (end != 0) {
          if (names_typedef) learn_typedef_name(scan, declaration);
          skip_statement(scan.token, scan.in, scan.state);
          return true;
        }
        continue;
      }
      case TokenRole::extern_word: {
        const int after = read_after_extern(scan, declaration, head, literals);
        if (after != 0) return after > 0;
        token_in_hand = true;
        continue;
      }
      case TokenRole::typedef_word:
        return read_typedef(scan, declaration);
      case TokenRole::end:
        if (text[0] == '}') take_closing_brace(scan);
        if (names_typedef) learn_typedef_name(scan, declaration);
        return true;
      case TokenRole::open_paren: {
        scan.in.mark_line(InputStream::Mark::head);
        if (!head.word_taken) {
          skip_statement(scan.token, scan.in, scan.state);
          return true;
        }
        // The last word before the "(": the function's name.
        const std::string_view name = declaration.last()->view();
        if (is_statement_word(name)) return skip_to_statement_end(scan);
        if (scan.state.macros != nullptr) {
          if (const MacroKind kind = scan.state.macros->kind(name); kind != MacroKind::none) {
            return read_macro_call(scan, declaration, head, kind, literals);
          }
        }
        if (pass_over_plain_declaration(scan)) return true;
        scan.parser.literals_before = literals;
        finish_function_head(scan, declaration, name, head.to_print);
        return true;
      }
      case TokenRole::word:
      case TokenRole::static_word:
      case TokenRole::inline_word:
        break;  // taken above
    }
  }
}

// With -u, at the start of an input: no line is written yet. The table
// and the options without -n are made once a run.
[[gnu::noinline]] void start_unique_lines(Scan& scan, ScanMemory& memory) {
  scan.lines_written.clear();
  if (memory.unnumbered_from == &scan.options) return;
  scan.lines_written.reserve(kUniqueLinesAtStart, kUniqueBytesAtStart);
  scan.unnumbered = scan.options;
  scan.unnumbered.line_numbers = false;
  memory.unnumbered_from = &scan.options;
}

}  // namespace

int scan_declarations(InputStream& in, ReaderState& state, const Options& options, OutputSink& out,
                      TypedefNames& typedefs, Warnings& warnings, ScanMemory& memory) {
  Scan scan(in, state, options, out, typedefs, warnings, memory);
  scan.checks.start_input();
  scan.notes_first_words = options.keep_conditions || warnings.enabled();
  if (options.unique_lines) start_unique_lines(scan, memory);
  scan.parser.typedefs = &typedefs;
  scan.parser.warnings = warnings.enabled() ? &warnings : nullptr;
  while (scan_declaration(scan)) {
  }
  if (options.keep_conditions) scan.conditions_written.close_all(out);
  if (warnings.enabled()) scan.checks.check_end_of_input(warnings, options, state);
  return -1;
}

}  // namespace dclsift
