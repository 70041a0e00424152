#include "lex/conditions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "base/char_class.h"
#include "lex/bulk_reader.h"
#include "lex/byte_scan.h"
#include "lex/directive_text.h"
#include "lex/macros.h"

namespace dclsift {

namespace {

// What `pass_over_group` returns at a branch line of the group it passes over.
constexpr int kBranchFound = -5;

enum class Keyword { other, opening, branch, closing };

Keyword classify(std::string_view keyword) noexcept {
  // Told by the length first: most keywords are settled by one comparison.
  switch (keyword.size()) {
    case 2:
      return keyword == "if" ? Keyword::opening : Keyword::other;
    case 4:
      return keyword == "else" || keyword == "elif" ? Keyword::branch : Keyword::other;
    case 5:
      if (keyword == "ifdef") return Keyword::opening;
      return keyword == "endif" ? Keyword::closing : Keyword::other;
    case 6:
      return keyword == "ifndef" ? Keyword::opening : Keyword::other;
    case 7:
      return keyword == "elifdef" ? Keyword::branch : Keyword::other;
    case 8:
      return keyword == "elifndef" ? Keyword::branch : Keyword::other;
    default:
      return Keyword::other;
  }
}

// The eight bytes at `at` as one number, the first byte lowest (one load
// where bytes stand so).
std::uint64_t load_low_first(const unsigned char* at) noexcept {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, at, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes;
}

// A keyword as `load_low_first` shows it, with a mask of its bytes.
struct KeywordBytes {
  std::uint64_t bytes;
  std::uint64_t mask;
  std::size_t length;
};

consteval KeywordBytes keyword_bytes(std::string_view keyword) {
  std::uint64_t bytes = 0;
  for (std::size_t i = keyword.size(); i-- > 0;) {
    bytes = bytes << 8 | static_cast<unsigned char>(keyword[i]);
  }
  const std::size_t n = keyword.size();
  return {bytes, n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1, n};
}

// Whether `keyword` stands at `at` (whose eight bytes are `bytes`) and ends
// at a byte that needs no rule of its own, as `plain_keyword_end` takes it.
bool keyword_at(const unsigned char* at, std::uint64_t bytes, KeywordBytes keyword) noexcept {
  if ((bytes & keyword.mask) != keyword.bytes) return false;
  const unsigned char after = at[keyword.length];
  return !is_keyword_char(after) && after != '\\' && after != '/';
}

// The conditional keyword right after a "#", told from the nine bytes at
// `at` without a loop: where it ends, and its kind in `kind`. Null for any
// other line (another keyword, white space or a rule's byte first), which
// `plain_keyword_end` and `classify` then settle.
[[gnu::always_inline]] inline const unsigned char* conditional_keyword_end(const unsigned char* at,
                                                                           Keyword& kind) noexcept {
  const std::uint64_t bytes = load_low_first(at);
  switch (bytes & 0xFFFF) {
    case keyword_bytes("if").bytes:
      kind = Keyword::opening;
      if (keyword_at(at, bytes, keyword_bytes("if"))) return at + 2;
      if (keyword_at(at, bytes, keyword_bytes("ifdef"))) return at + 5;
      return keyword_at(at, bytes, keyword_bytes("ifndef")) ? at + 6 : nullptr;
    case keyword_bytes("en").bytes:
      kind = Keyword::closing;
      return keyword_at(at, bytes, keyword_bytes("endif")) ? at + 5 : nullptr;
    case keyword_bytes("el").bytes:
      kind = Keyword::branch;
      if (keyword_at(at, bytes, keyword_bytes("else")) ||
          keyword_at(at, bytes, keyword_bytes("elif"))) {
        return at + 4;
      }
      if (keyword_at(at, bytes, keyword_bytes("elifdef"))) return at + 7;
      return keyword_at(at, bytes, keyword_bytes("elifndef")) ? at + 8 : nullptr;
    default:
      return nullptr;
  }
}

// Whether the branch keyword from `word` to `end` is "else" (not "elif",
// "elifdef" or "elifndef").
bool is_else(const unsigned char* word, const unsigned char* end) noexcept {
  return end - word == 4 && word[3] == 'e';
}

// `conditional_keyword_end` at the byte after the "#", when nine bytes are
// in hand there; null otherwise.
[[gnu::always_inline]] inline const unsigned char* conditional_keyword_in_hand(
    const InputStream& in, Keyword& kind) noexcept {
  return in.end() - in.pos() >= 9 ? conditional_keyword_end(in.pos(), kind) : nullptr;
}

// Where the keyword of the directive whose "#" has just been read ends,
// when the bytes in hand settle it plainly (see `plain_keyword_end`), with
// where it begins in `word` and its kind in `kind`; null otherwise.
[[gnu::always_inline]] inline const unsigned char* keyword_in_hand(const InputStream& in,
                                                                   const unsigned char*& word,
                                                                   Keyword& kind) noexcept {
  word = in.pos();
  if (const unsigned char* end = conditional_keyword_in_hand(in, kind)) return end;
  const unsigned char* const end = plain_keyword_end(in, word);
  if (end != nullptr) {
    kind = classify({reinterpret_cast<const char*>(word), static_cast<std::size_t>(end - word)});
  }
  return end;
}

// The next token of a condition: a name (identifier characters), or any
// other character but white space on its own; empty at the end.
std::string_view next_condition_token(std::string_view& text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && is_white_space(static_cast<unsigned char>(text[i]))) ++i;
  if (i == text.size()) {
    text = {};
    return {};
  }
  std::size_t end = i + 1;
  if (is_identifier_char(static_cast<unsigned char>(text[i]))) {
    while (end < text.size() && is_identifier_char(static_cast<unsigned char>(text[end]))) ++end;
  }
  const std::string_view token = text.substr(i, end - i);
  text.remove_prefix(end);
  return token;
}

// Whether a directive of `keyword` teaches the run's macros.
bool teaches_macros(const ReaderState& state, std::string_view keyword) noexcept {
  return state.macros != nullptr && (keyword == "define" || keyword == "undef");
}

bool is_name(std::string_view token) noexcept {
  return !token.empty() && is_identifier_char(static_cast<unsigned char>(token[0]));
}

// Whether the last character delivered leaves a construct open: something
// other than white space came since the branch began, and it was no ";"
// or "}".
bool left_open(int last_char) noexcept {
  return last_char != -1 && last_char != ';' && last_char != '}';
}

}  // namespace

void append_normalized_directive(std::string_view raw, std::string& text) {
  // Never longer than the raw text: written in place, then cut.
  const std::size_t start = text.size();
  text.resize(start + raw.size());
  std::size_t length = start;
  bool space = false;
  for (const char c : raw) {
    if (is_white_space(static_cast<unsigned char>(c))) {
      space = length != start;
      continue;
    }
    if (space) text[length++] = ' ';
    space = false;
    text[length++] = c;
  }
  text.resize(length);
}

std::string normalize_directive(std::string_view raw) {
  std::string text;
  append_normalized_directive(raw, text);
  return text;
}

std::string_view guard_name(std::string_view keyword, std::string_view rest) {
  if (keyword == "ifndef") {
    // One token that is a name: the text, trimmed, is one run of a name's
    // characters.
    while (!rest.empty() && is_white_space(static_cast<unsigned char>(rest.front()))) {
      rest.remove_prefix(1);
    }
    while (!rest.empty() && is_white_space(static_cast<unsigned char>(rest.back()))) {
      rest.remove_suffix(1);
    }
    const auto* const begin = reinterpret_cast<const unsigned char*>(rest.data());
    return scan_name(begin, begin + rest.size()) == begin + rest.size() ? rest : "";
  }
  std::string_view tokens[6];
  std::size_t count = 0;
  for (std::string_view token = next_condition_token(rest); !token.empty() && count < 6;
       token = next_condition_token(rest)) {
    tokens[count++] = token;
  }
  if (count == 6) return "";
  if (keyword != "if" || count < 3 || tokens[0] != "!" || tokens[1] != "defined") return "";
  if (count == 3 && is_name(tokens[2])) return tokens[2];
  if (count == 5 && tokens[2] == "(" && is_name(tokens[3]) && tokens[4] == ")") return tokens[3];
  return "";
}

void ConditionGroup::opening_line_text(std::string& line) const {
  line.assign("#");
  append_normalized_directive(opening_text, line);
}

void ConditionGroup::branch_line_text(std::size_t branch, std::string& line) const {
  line.assign("#");
  append_normalized_directive(branch_texts[branch - 1], line);
  // "#else" and "#endif" are written bare; "#elif" with its condition.
  const std::string_view text = std::string_view(line).substr(1);
  if (text.starts_with("else") && (text.size() == 4 || !is_keyword_char(text[4]))) line.resize(5);
}

void Conditions::start_input() noexcept {
  depth_ = 0;
  unguarded_ = 0;
  low_water_ = 0;
  guard_pending_ = false;
}

// A new innermost group, with serials of its own and no branch line yet;
// the rest of it as the caller sets it.
inline ConditionGroup& Conditions::push_group() {
  if (depth_ == stack_.size()) stack_.emplace_back();
  low_water_ = std::min(low_water_, depth_);
  ConditionGroup& group = stack_[depth_++];
  group.id = next_serial_++;
  group.branch_serial = next_serial_++;
  group.branches = 0;
  return group;
}

// Conditions that only decide keep nothing for -c or -w: neither the
// brace depth, nor the last character delivered, nor a guard.
inline void Conditions::open_deciding(Truth truth) {
  ConditionGroup& group = push_group();
  group.guard = truth == Truth::is_true;  // no written line, as a guard's
  if (!group.guard) ++unguarded_;
  group.decided_true = truth == Truth::is_true;
  group.any_unknown = truth == Truth::unknown;
  group.written_opened = truth != Truth::is_false;
  guard_pending_ = false;
}

// At an "#else" of the top group, read as the branch before it was: the
// rest of the group passed over after a branch decided true, else the
// branch read, decided true when every branch before it was decided.
// Every branch before it was decided false only when it is passed over.
int Conditions::change_branch_deciding(InputStream& in, ReaderState& state) {
  ConditionGroup& group = stack_[depth_ - 1];
  if (group.decided_true) return skip_rest_of_group(in, state);
  group.decided_true = !group.any_unknown;
  group.branch_serial = next_serial_++;
  low_water_ = std::min(low_water_, depth_ - 1);
  guard_pending_ = false;
  return '\n';
}

namespace {

// The rest of a directive line after its keyword, which ends at `end`: most
// often nothing, or spaces, before the newline in hand; or a comment that
// closes in hand, as in "#endif /* NAME */".
[[gnu::noinline]] int skip_spaced_rest_after_keyword(InputStream& in, ReaderState& state,
                                                     int (*skip_rest)(InputStream&, ReaderState&),
                                                     const unsigned char* end) {
  const unsigned char* const limit = in.end();
  const unsigned char* at = end;
  while (at != limit && (*at == ' ' || *at == '\t')) ++at;
  if (limit - at >= 3 && at[0] == '/' && at[1] == '*' && at[2] != '/') {
    // The comment ends at the first "/" after a star that is not its
    // opening one, as `skip_comment_bulk` finds it.
    const unsigned char* const slash = scan_comment(at + 2, limit);
    if (slash != limit) {
      at = slash + 1;
      while (at != limit && (*at == ' ' || *at == '\t')) ++at;
    }
  }
  if (at != limit && *at == '\n') {
    in.advance_to(at + 1);
    return '\n';
  }
  in.advance_to(end);
  return skip_rest(in, state);
}

// The same, where most lines ("#endif", "#else") end right after the keyword.
[[gnu::always_inline]] inline int skip_rest_after_keyword(InputStream& in, ReaderState& state,
                                                          int (*skip_rest)(InputStream&,
                                                                           ReaderState&),
                                                          const unsigned char* end) {
  if (end != in.end() && *end == '\n') {
    in.advance_to(end + 1);
    return '\n';
  }
  return skip_spaced_rest_after_keyword(in, state, skip_rest, end);
}

}  // namespace

int Conditions::read_decided_in_hand(InputStream& in, ReaderState& state,
                                     int (*skip_rest)(InputStream&, ReaderState&)) {
  const unsigned char* word = nullptr;
  Keyword kind = Keyword::other;
  const unsigned char* const end = keyword_in_hand(in, word, kind);
  if (end == nullptr) return read_directive_by_rules(in, state, skip_rest);
  if (kind == Keyword::closing) {
    const int c = skip_rest_after_keyword(in, state, skip_rest, end);
    close_decided();
    return c;
  }
  if (kind == Keyword::branch && depth_ != 0 && is_else(word, end)) {
    const int c = skip_rest_after_keyword(in, state, skip_rest, end);
    return c < 0 ? c : change_branch_deciding(in, state);
  }
  if (kind != Keyword::opening) return read_directive_by_rules(in, state, skip_rest);
  return read_opening_decided(in, state, skip_rest, word, end);
}

int Conditions::read_opening_decided(InputStream& in, ReaderState& state,
                                     int (*skip_rest)(InputStream&, ReaderState&),
                                     const unsigned char* word, const unsigned char* end) {
  const std::string_view keyword(reinterpret_cast<const char*>(word),
                                 static_cast<std::size_t>(end - word));
  const std::int64_t line = in.line();
  // Most conditions are one word that ends the line ("#ifdef NAME"): found
  // with the bytes after it in hand, without a look for the line's end.
  const unsigned char* const limit = in.end();
  const unsigned char* name = end;
  while (name != limit && *name != '\n' && is_white_space(*name)) ++name;
  const unsigned char* const name_end = scan_name(name, limit);
  const unsigned char* after = name_end;
  while (after != limit && *after != '\n' && is_white_space(*after)) ++after;
  const unsigned char* line_end = after;
  std::optional<Truth> truth;
  if (name_end != name && after != limit && *after == '\n') {
    const std::string_view tested(reinterpret_cast<const char*>(name),
                                  static_cast<std::size_t>(name_end - name));
    // "#ifdef NAME" and "#ifndef NAME" of a name that no -D or -U names, as
    // its length shows, are unknown.
    const bool defined_test = keyword.size() >= 5;
    const bool digit = *name >= '0' && *name <= '9';
    truth = defined_test && !digit && !settings_->may_name(tested)
                ? Truth::unknown
                : decide_word(keyword, tested, *settings_);
  } else {
    // What came so far holds nothing that the line's end is looked for at.
    line_end = scan_directive(after, limit);
    if (line_end == limit || *line_end != '\n') {
      return read_directive_by_rules(in, state, skip_rest);
    }
  }
  const std::string_view rest(reinterpret_cast<const char*>(end),
                              static_cast<std::size_t>(line_end - end));
  in.advance_to(line_end + 1);
  if (!truth) truth = decide(keyword, rest, line);
  open_deciding(*truth);
  return *truth == Truth::is_false ? pass_over_false_branch(in, state) : '\n';
}

void Conditions::close_decided() noexcept {
  guard_pending_ = false;
  if (depth_ == 0) return;
  --depth_;
  if (!stack_[depth_].guard) --unguarded_;
  low_water_ = std::min(low_water_, depth_);
}

int Conditions::pass_over_false_branch(InputStream& in, ReaderState& state) {
  BranchLine next;
  const int c = pass_over_group(in, state, &next);
  if (c != kBranchFound) return c;
  return decide_branches(in, state, std::move(next), false);
}

int Conditions::open_decided(InputStream& in, ReaderState& state, std::string_view keyword,
                             std::string_view rest, std::int64_t line, const Truth* decided) {
  // Decided first: the group takes the line's text.
  const Truth truth = decided != nullptr ? *decided : decide(keyword, rest, line);
  open_group(state, keyword, rest, line, &truth);
  ConditionGroup& group = stack_[depth_ - 1];
  if (truth != Truth::unknown) change_kept_lines(state, -1);
  if (truth == Truth::is_true) {
    make_transparent(group);
    group.decided_true = true;
  } else if (truth == Truth::is_false) {
    group.written_opened = false;
    return pass_over_false_branch(in, state);
  } else {
    group.any_unknown = true;
  }
  return '\n';
}

int Conditions::read_observed_in_hand(InputStream& in, ReaderState& state,
                                      int (*skip_rest)(InputStream&, ReaderState&)) {
  const unsigned char* const word = in.pos();
  Keyword kind = Keyword::other;
  const unsigned char* const end = conditional_keyword_in_hand(in, kind);
  if (end != nullptr && kind == Keyword::closing) {
    // A third of the conditional lines are "#endif": the group closes. Its
    // line is only told when the braces do not balance.
    const std::int64_t line = breaks_balance(state) ? in.line() : 0;
    const int c = skip_rest_after_keyword(in, state, skip_rest, end);
    close_group(state, line, true);
    return c;
  }
  if (end != nullptr && kind == Keyword::branch && is_else(word, end)) {
    // Written bare: its text is the keyword alone.
    raw_.clear();
    raw_.append("else");
    const bool decides = settings_ != nullptr && depth_ != 0;
    const std::int64_t line = decides || breaks_balance(state) ? in.line() : 0;
    const int c = skip_rest_after_keyword(in, state, skip_rest, end);
    if (c < 0) return c;
    if (decides) return decide_branches(in, state, {"else", raw_.size(), line}, true);
    return change_branch(in, state, "else", line);
  }
  const std::int64_t line = in.line();
  if (end == nullptr && guard_pending_) return read_guard_definition(in, state, skip_rest);
  if (end == nullptr || kind != Keyword::opening) {
    return read_directive_by_rules(in, state, skip_rest);
  }
  // An opening line whose text is kept (for -c, a guard or -D and -U) and
  // lies plain in hand: its text is the bytes up to its newline.
  const std::string_view keyword(reinterpret_cast<const char*>(word),
                                 static_cast<std::size_t>(end - word));
  const bool text_needed =
      settings_ != nullptr || skip_alternatives_ || keyword == "ifndef" || keyword == "if";
  const unsigned char* const line_end = text_needed ? scan_directive(end, in.end()) : nullptr;
  if (line_end == nullptr || line_end == in.end() || *line_end != '\n') {
    return read_directive_by_rules(in, state, skip_rest);
  }
  raw_.clear();
  raw_.append(reinterpret_cast<const char*>(word), static_cast<std::size_t>(line_end - word));
  in.advance_to(line_end + 1);
  const std::string_view text(raw_);
  const std::size_t keyword_end = keyword.size();
  if (settings_ != nullptr) {
    return open_decided(in, state, text.substr(0, keyword_end), text.substr(keyword_end), line);
  }
  open_group(state, text.substr(0, keyword_end), text.substr(keyword_end), line);
  return '\n';
}

int Conditions::read_guard_definition(InputStream& in, ReaderState& state,
                                      int (*skip_rest)(InputStream&, ReaderState&)) {
  // The "#define" that an include guard waits for, plain in hand up to its
  // newline: told a guard's, then learned from as any other "#define".
  const unsigned char* word = nullptr;
  const unsigned char* const end = plain_keyword_end(in, word);
  if (end == nullptr || end - word != 6 || std::memcmp(word, "define", 6) != 0) {
    return read_directive_by_rules(in, state, skip_rest);
  }
  const unsigned char* const line_end = scan_directive(end, in.end());
  if (line_end == in.end() || *line_end != '\n') {
    return read_directive_by_rules(in, state, skip_rest);
  }
  check_guard_definition(
      state, "define",
      {reinterpret_cast<const char*>(end), static_cast<std::size_t>(line_end - end)});
  if (state.macros == nullptr) {
    in.advance_to(line_end + 1);
    return '\n';
  }
  return learn_macros_from(in, state, skip_rest);
}

int Conditions::read_directive_by_rules(InputStream& in, ReaderState& state,
                                        int (*skip_rest)(InputStream&, ReaderState&)) {
  const std::int64_t line = in.line();
  raw_.clear();
  std::size_t keyword_begin = 0;
  std::size_t keyword_end = 0;
  bool keyword_in_raw = false;  // or in `keyword_`
  Keyword kind = Keyword::other;
  bool macro = false;  // a "#define" or "#undef" that the macros learn from
  int c = 0;
  const unsigned char* word = nullptr;
  if (const unsigned char* end = keyword_in_hand(in, word, kind); end != nullptr) {
    const std::string_view keyword(reinterpret_cast<const char*>(word),
                                   static_cast<std::size_t>(end - word));
    macro = kind == Keyword::other && teaches_macros(state, keyword);
    if (kind == Keyword::other && !macro && !(guard_pending_ && keyword == "define")) {
      guard_pending_ = false;
      in.advance_to(end);
      return skip_rest(in, state);
    }
    // The rest of the line is kept where it is written (-c), tells an
    // include guard or teaches a macro; "#else" and "#endif" are written bare.
    const bool bare = keyword == "else" || kind == Keyword::closing;
    const bool text_needed =
        macro || (settings_ != nullptr && !bare) ||
        (skip_alternatives_ ? !bare
                            : keyword == "ifndef" || keyword == "if" || keyword == "define");
    keyword_begin = static_cast<std::size_t>(word - in.pos());
    raw_.append(reinterpret_cast<const char*>(in.pos()), static_cast<std::size_t>(end - in.pos()));
    keyword_end = raw_.size();
    keyword_in_raw = true;
    in.advance_to(end);
    c = text_needed ? read_line_recorded(in, state, raw_) : skip_rest(in, state);
  } else {
    c = read_keyword(in, state, raw_, keyword_, keyword_end);
    kind = classify(keyword_);
    macro = teaches_macros(state, keyword_);
    if (kind == Keyword::other && !macro && !(guard_pending_ && keyword_ == "define")) {
      guard_pending_ = false;
      return c == '\n' || c < 0 ? c : skip_rest(in, state);
    }
    if (c >= 0 && c != '\n') {
      raw_.push_back(static_cast<char>(c));
      c = read_line_recorded(in, state, raw_);
    }
  }
  const std::string_view keyword =
      keyword_in_raw ? std::string_view(raw_).substr(keyword_begin, keyword_end - keyword_begin)
                     : std::string_view(keyword_);
  const std::string_view rest = std::string_view(raw_).substr(keyword_end);
  switch (kind) {
    case Keyword::other:
      check_guard_definition(state, keyword, rest);
      if (macro) state.macros->learn(keyword == "define", rest);
      break;
    case Keyword::opening:
      if (settings_ != nullptr && c >= 0) return open_decided(in, state, keyword, rest, line);
      open_group(state, keyword, rest, line);
      break;
    case Keyword::branch:
      if (c >= 0 && settings_ != nullptr && depth_ != 0) {
        return decide_branches(in, state, {std::string(keyword), keyword_end, line}, true);
      }
      if (c >= 0) return change_branch(in, state, keyword, line);
      break;
    case Keyword::closing:
      close_group(state, line, true);
      break;
  }
  return c;
}

void Conditions::open_group(ReaderState& state, std::string_view keyword, std::string_view rest,
                            std::int64_t line, const Truth* decided) {
  ++unguarded_;
  ConditionGroup& group = push_group();
  group.guard = false;
  group.warned = false;
  group.opening_line = line;
  group.opening_depth = group.branch_depth = brace_depth(state);
  group.outer_last_char = last_delivered(state);
  group.group_last_char = -1;
  group.decided_true = false;
  group.any_unknown = false;
  group.written_opened = true;
  note_delivered(state, -1);
  // Only "#ifndef X" and "#if !defined..." can open a guard; and only -c
  // and -w care which groups are guards (conditions that only decide write
  // nothing and warn of nothing).
  std::size_t first = 0;
  while (first < rest.size() && is_white_space(static_cast<unsigned char>(rest[first]))) ++first;
  const bool may_guard =
      observing_ &&
      (keyword == "ifndef" || (keyword == "if" && first < rest.size() && rest[first] == '!'));
  std::string_view name = may_guard ? guard_name(keyword, rest) : std::string_view();
  // A condition that -D or -U decides is no include guard.
  if (settings_ != nullptr && !name.empty()) {
    bool readable = true;
    const Truth truth =
        decided != nullptr ? *decided : decide_condition(keyword, rest, *settings_, readable);
    if (truth != Truth::unknown) name = {};
  }
  guard_pending_ = !name.empty();
  if (guard_pending_) pending_guard_.assign(name);  // read only while a guard is pending
  // Only -c writes the opening line (-w names its line number alone).
  if (skip_alternatives_) group.opening_text.assign(raw_);
}

void Conditions::check_guard_definition(const ReaderState& state, std::string_view keyword,
                                        std::string_view rest) {
  const bool pending = guard_pending_;
  guard_pending_ = false;
  // Only white space and comments may stand between the two lines: nothing
  // was delivered since the group opened.
  if (!pending || keyword != "define" || depth_ == 0 || last_delivered(state) != -1) return;
  // The line defines the name when its first word, after white space, is
  // the name (a name holds no white space, so the text need not be put in
  // its written form first).
  std::string_view text = rest;
  while (!text.empty() && is_white_space(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  if (!text.starts_with(pending_guard_)) return;
  if (text.size() == pending_guard_.size() ||
      is_white_space(static_cast<unsigned char>(text[pending_guard_.size()]))) {
    stack_[depth_ - 1].guard = true;
    --unguarded_;
    low_water_ = std::min(low_water_, depth_ - 1);
  }
}

int Conditions::change_branch(InputStream& in, ReaderState& state, std::string_view keyword,
                              std::int64_t line) {
  guard_pending_ = false;
  if (depth_ == 0) return '\n';
  ConditionGroup& group = stack_[depth_ - 1];
  const std::int64_t depth = brace_depth(state);
  if (depth != group.opening_depth) warn_unbalanced(group, keyword, line);
  const bool in_head = state.head_depth != kNoHead && depth == state.head_depth;
  const int last = last_delivered(state);
  // A macro's call is no head: what it leaves open makes no alternative.
  const bool open =
      depth != group.branch_depth || (!state.in_macro_call && (left_open(last) || in_head));
  if (last != -1) group.group_last_char = last;
  if (skip_alternatives_ && open) return skip_rest_of_group(in, state);
  if (group.branches == group.branch_texts.size()) group.branch_texts.emplace_back();
  group.branch_texts[group.branches++].swap(raw_);
  low_water_ = std::min(low_water_, depth_ - 1);
  group.branch_serial = next_serial_++;
  group.branch_depth = depth;
  note_delivered(state, -1);
  return '\n';
}

void Conditions::close_group(ReaderState& state, std::int64_t line, bool line_read) {
  guard_pending_ = false;
  if (depth_ == 0) return;
  ConditionGroup& group = stack_[depth_ - 1];
  if (settings_ != nullptr) count_closing_line(state, group, line_read);
  if (brace_depth(state) != group.opening_depth && !group.read_as_content()) {
    warn_unbalanced(group, "endif", line);
  }
  if (last_delivered(state) == -1) {
    note_delivered(state,
                   group.group_last_char != -1 ? group.group_last_char : group.outer_last_char);
  }
  close_decided();
}

void Conditions::count_closing_line(ReaderState& state, const ConditionGroup& group,
                                    bool line_read) noexcept {
  if (group.read_as_content()) {
    if (line_read) change_kept_lines(state, -1);
  } else if (!line_read && group.written_opened) {
    change_kept_lines(state, 1);  // found while passing over, it stays with a written branch
  }
}

Truth Conditions::decide(std::string_view keyword, std::string_view rest, std::int64_t line) {
  bool readable = true;
  // Only the warning needs to know whether an undecided text could be read.
  const Truth truth =
      decide_condition(keyword, rest, *settings_, readable, warnings_.warn != nullptr);
  if (!readable && warnings_.warn != nullptr) warn_unreadable(keyword, rest, line);
  return truth;
}

void Conditions::warn_unreadable(std::string_view keyword, std::string_view rest,
                                 std::int64_t line) {
  warnings_.warn(warnings_.context, line,
                 "the condition of this #" + std::string(keyword) + " (" +
                     normalize_directive(rest) +
                     ") cannot be read: it is taken as neither true nor false");
}

// A group that is written in none of its branches: its condition was
// decided, as an include guard's is known.
void Conditions::make_transparent(ConditionGroup& group) noexcept {
  if (!group.guard) --unguarded_;
  group.guard = true;
  low_water_ = std::min(low_water_, depth_ - 1);
}

// A branch of the top group begins, read as code.
void Conditions::begin_branch(ReaderState& state, ConditionGroup& group) noexcept {
  group.branch_serial = next_serial_++;
  group.branch_depth = brace_depth(state);
  low_water_ = std::min(low_water_, depth_ - 1);
  note_delivered(state, -1);
}

// A branch line (#elif, #elifdef, #elifndef, #else, whose text is in
// `raw_`) of a group that -D and -U decide, reached after reading a branch
// (`after_reading`) or after passing over one that was decided false:
// decided in turn, and passed over while branches are decided false. A
// branch read before those that are passed over ends at the next branch
// line that is read.
int Conditions::decide_branches(InputStream& in, ReaderState& state, BranchLine branch,
                                bool after_reading) {
  // Whether the branch line was read as a directive line (the first one
  // after a branch read), not found while passing over.
  bool line_read = after_reading;
  for (;;) {
    ConditionGroup& group = stack_[depth_ - 1];
    if (group.decided_true) {
      if (line_read) change_kept_lines(state, -1);
      return skip_rest_of_group(in, state);
    }
    const std::string_view keyword = branch.keyword;
    const std::int64_t line = branch.line;
    const std::string rest = raw_.substr(branch.rest_begin);
    const Truth truth = keyword == "else" ? (group.any_unknown ? Truth::unknown : Truth::is_true)
                                          : decide(keyword, rest, line);
    if (truth == Truth::is_false) {
      // Passed over as if it were not there: with -c, the next branch line
      // read tells whether the branch read before it left a construct open.
      if (line_read) change_kept_lines(state, -1);
      line_read = false;
      const int c = pass_over_group(in, state, &branch);
      if (c != kBranchFound) return c;
      continue;
    }
    if (!group.written_opened) {
      // Every branch before this one was decided false.
      if (truth == Truth::is_true) {
        make_transparent(group);
        group.decided_true = true;
      } else {
        // The first written branch: its "#elif X" is written "#if X".
        const std::string_view opening = keyword == "elifdef"    ? "ifdef"
                                         : keyword == "elifndef" ? "ifndef"
                                                                 : "if";
        group.opening_text = std::string(opening) + rest;
        group.written_opened = true;
        group.any_unknown = true;
        low_water_ = std::min(low_water_, depth_ - 1);
      }
      if (truth != Truth::is_true) change_kept_lines(state, 1);  // found while passing over
      begin_branch(state, group);
      return '\n';
    }
    // After a branch of unknown value: written as a branch line, "#else"
    // for one decided true (the rest of the group is then dropped).
    if (!line_read) change_kept_lines(state, 1);
    if (truth == Truth::is_true) raw_ = "else";
    const bool read_before = after_reading;
    const int c = read_before ? change_branch(in, state, keyword, line) : '\n';
    if (!read_before) {
      if (group.branches == group.branch_texts.size()) group.branch_texts.emplace_back();
      group.branch_texts[group.branches++].swap(raw_);
      begin_branch(state, group);
    }
    if (depth_ != 0 && &stack_[depth_ - 1] == &group) {
      if (truth == Truth::is_true) group.decided_true = true;
      group.any_unknown = group.any_unknown || truth == Truth::unknown;
    }
    return c;
  }
}

namespace {

// What `pass_over_in_hand` stopped at.
enum class PassedOver { directive, rules, end };

// In a group passed over, on the bulk path: passes over, in hand, every
// line up to the next "#", backslash or "/" that may open a comment, and
// block comments (by the bulk reader, whose rules for them are the plain
// reader's). `line_start` says whether the reading stands at the start of a
// line, but for indentation, and is kept up to date. Returns `directive`
// when it took the "#" of a directive line, `end` when the input ended
// inside a comment, and `rules` when the next byte is left to the rules: a
// backslash, a line comment, a slash or the end of the bytes in hand.
PassedOver pass_over_in_hand(InputStream& in, ReaderState& state, bool& line_start) noexcept {
  for (;;) {
    const unsigned char* const end = in.end();
    const unsigned char* const p = in.pos();
    const unsigned char* const stop = scan_passed_over(p, end);
    // Only indentation between the line's start and the stop keeps it.
    const unsigned char* before = stop;
    while (before != p && is_indentation(before[-1])) --before;
    line_start = before == p ? line_start : before[-1] == '\n';
    if (stop == end) {
      in.advance_to(stop);
      return PassedOver::rules;
    }
    if (*stop == '#') {
      in.advance_to(stop + 1);
      if (line_start) return PassedOver::directive;
      continue;  // a "#" inside a line
    }
    in.advance_to(stop);
    if (*stop != '/' || end - stop < 2 || stop[1] != '*') return PassedOver::rules;
    // A comment is no character: the line start, if it is one, goes on.
    in.advance_to(stop + 2);
    if (!skip_comment_bulk(in, state)) return PassedOver::end;
  }
}

}  // namespace

// Passes over lines of the group: after a branch that left a construct open
// (`branch` null), up to its #endif; after a branch decided false, up to its
// next branch line, which is returned as kBranchFound with `branch` filled
// and its text in `raw_`, or its #endif. Comments are recognised, literals
// are not, nested groups are counted. After the #endif, which closes the
// group, returns the newline after it; or -1.
int Conditions::pass_over_group(InputStream& in, ReaderState& state, BranchLine* branch) {
  int nested = 0;
  bool line_start = true;
  for (;;) {
    PassedOver passed = PassedOver::rules;
    if (!in.reference_path()) {
      passed = pass_over_in_hand(in, state, line_start);
      if (passed == PassedOver::end) return -1;
    }
    int c = passed == PassedOver::directive ? '#'
            : in.reference_path()           ? read_uncommented(in, state)
                                            : read_uncommented_bulk(in, state);
    if (c < 0) return -1;
    if (!line_start || c != '#') {
      line_start = c == '\n' || (line_start && is_indentation(c));
      if (!line_start) {
        // The rest of the line up to a newline, a backslash or a slash holds
        // nothing that matters here: it is passed over in hand.
        in.advance_to(scan_directive(in.pos(), in.end()));
      }
      continue;
    }
    const std::int64_t line = in.line();
    // On the bulk path a directive line whose keyword lies plain in hand,
    // and whose text is not wanted, is passed over in hand.
    const unsigned char* word = nullptr;
    const unsigned char* const word_end =
        in.reference_path() ? nullptr : plain_keyword_end(in, word);
    Keyword kind = word_end != nullptr ? classify({reinterpret_cast<const char*>(word),
                                                   static_cast<std::size_t>(word_end - word)})
                                       : Keyword::other;
    if (word_end != nullptr && (branch == nullptr || nested != 0 || kind != Keyword::branch)) {
      in.advance_to(word_end);
      c = skip_directive_rest_bulk(in, state);
    } else {
      raw_.clear();
      std::size_t keyword_end = 0;
      c = read_keyword(in, state, raw_, keyword_, keyword_end);
      kind = classify(keyword_);
      if (branch != nullptr && nested == 0 && kind == Keyword::branch) {
        if (c >= 0 && c != '\n') {
          raw_.push_back(static_cast<char>(c));
          c = read_line_recorded(in, state, raw_);
        }
        if (c < 0) return -1;
        *branch = {keyword_, keyword_end, line};
        return kBranchFound;
      }
      if (c != '\n' && c >= 0) c = skip_directive_rest(in, state);
    }
    if (kind == Keyword::opening) ++nested;
    if (kind == Keyword::closing && nested-- == 0) {
      // The #endif follows the branch read last, as if the branches passed
      // over were not there.
      close_group(state, line, false);
      return c;
    }
    if (c < 0) return -1;
    line_start = true;
  }
}

bool Conditions::breaks_balance(const ReaderState& state) const noexcept {
  return warnings_.warn != nullptr && depth_ != 0 &&
         brace_depth(state) != stack_[depth_ - 1].opening_depth &&
         !stack_[depth_ - 1].read_as_content();
}

void Conditions::warn_unbalanced(ConditionGroup& group, std::string_view keyword,
                                 std::int64_t line) {
  if (warnings_.warn == nullptr || group.warned) return;
  // The groups around this one meet the same imbalance: it is told once.
  group.warned = true;
  for (std::size_t i = depth_; i-- > 0 && (&stack_[i] == &group || !stack_[i].warned);) {
    stack_[i].warned = true;
  }
  std::string text = "#" + std::string(keyword) + ": braces do not balance across the branches of";
  text += " the #if on line " + std::to_string(group.opening_line);
  text += "; the definitions after it may be misread";
  if (!skip_alternatives_) text += "; -c reads the branches apart";
  warnings_.warn(warnings_.context, line, text);
}

}  // namespace dclsift
