#include "reader/conditions.h"

#include <string>

#include "reader/char_class.h"

namespace dclsift {

namespace {

enum class Keyword { other, opening, branch, closing };

Keyword classify(std::string_view keyword) noexcept {
  if (keyword == "if" || keyword == "ifdef" || keyword == "ifndef") return Keyword::opening;
  if (keyword == "elif" || keyword == "else" || keyword == "elifdef" || keyword == "elifndef") {
    return Keyword::branch;
  }
  return keyword == "endif" ? Keyword::closing : Keyword::other;
}

// A directive's keyword is made of ASCII letters, digits and underscores.
bool is_keyword_char(int c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// `read_uncommented`, appending to `raw` what the written text of the
// directive keeps besides the characters returned: a comment becomes a
// space, and a backslash pair stays as it is, except that a backslash before
// a newline, or before a carriage return (with the newline after it), joins
// the lines.
int read_recorded(InputStream& in, ReaderState& state, std::string& raw) {
  for (;;) {
    int c = read_byte(in, state);
    while (c == '\\') {
      const int dropped = read_byte(in, state);
      c = read_byte(in, state);
      if (dropped == '\r' && c == '\n') c = read_byte(in, state);
      if (dropped >= 0 && dropped != '\n' && dropped != '\r') {
        raw.push_back('\\');
        raw.push_back(static_cast<char>(dropped));
      }
    }
    if (c != '/' || state.literal_quote != 0) return c;
    const int next = read_byte(in, state);
    if (next == '/') {
      raw.push_back(' ');
      return skip_line_comment(in, state);
    }
    if (next != '*') {
      if (next == '\n') --state.line_number;
      in.unget(next);
      return c;
    }
    if (!skip_comment(in, state)) return -1;
    raw.push_back(' ');
  }
}

// The directive's keyword and what stands after it, read into `raw` from
// the byte after "#" to the newline (not included); `keyword_end` is where
// the keyword ends in `raw`. Returns the newline or -1. With `whole` false,
// reading stops after the keyword (and the byte after it, returned).
int read_keyword(InputStream& in, ReaderState& state, std::string& raw, std::string& keyword,
                 std::size_t& keyword_end) {
  keyword.clear();
  int c = read_recorded(in, state, raw);
  while (c >= 0 && c != '\n' && is_white_space(c)) {
    raw.push_back(static_cast<char>(c));
    c = read_recorded(in, state, raw);
  }
  while (is_keyword_char(c)) {
    keyword.push_back(static_cast<char>(c));
    raw.push_back(static_cast<char>(c));
    c = read_recorded(in, state, raw);
  }
  keyword_end = raw.size();
  return c;
}

// Reads the rest of the line after `c` into `raw`; returns the newline or -1.
int read_rest_recorded(InputStream& in, ReaderState& state, std::string& raw, int c) {
  while (c >= 0 && c != '\n') {
    raw.push_back(static_cast<char>(c));
    c = read_recorded(in, state, raw);
  }
  return c;
}

// The tokens of a condition: names (identifier characters), and every other
// character but white space on its own.
std::vector<std::string_view> condition_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_white_space(c)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    if (is_identifier_char(c)) {
      while (end < text.size() && is_identifier_char(static_cast<unsigned char>(text[end]))) ++end;
    }
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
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

std::string normalize_directive(std::string_view raw) {
  std::string text;
  bool space = false;
  for (const char c : raw) {
    if (is_white_space(static_cast<unsigned char>(c))) {
      space = !text.empty();
      continue;
    }
    if (space) text.push_back(' ');
    space = false;
    text.push_back(c);
  }
  return text;
}

std::string_view guard_name(std::string_view keyword, std::string_view rest) {
  const std::vector<std::string_view> tokens = condition_tokens(rest);
  if (keyword == "ifndef") return tokens.size() == 1 && is_name(tokens[0]) ? tokens[0] : "";
  if (keyword != "if" || tokens.size() < 3 || tokens[0] != "!" || tokens[1] != "defined") return "";
  if (tokens.size() == 3 && is_name(tokens[2])) return tokens[2];
  if (tokens.size() == 5 && tokens[2] == "(" && is_name(tokens[3]) && tokens[4] == ")") {
    return tokens[3];
  }
  return "";
}

void Conditions::start_input() noexcept {
  stack_.clear();
  guard_pending_ = false;
}

void Conditions::branch_serials(std::vector<std::uint64_t>& into) const {
  into.clear();
  for (const ConditionGroup& group : stack_) into.push_back(group.branch_serial);
}

int Conditions::read_directive(InputStream& in, ReaderState& state,
                               int (*skip_rest)(InputStream&, ReaderState&)) {
  const std::int64_t line = state.line_number;
  raw_.clear();
  std::string keyword;
  std::size_t keyword_end = 0;
  int c = read_keyword(in, state, raw_, keyword, keyword_end);
  const Keyword kind = classify(keyword);
  const bool guard_check = guard_pending_ && kind == Keyword::other && keyword == "define";
  if (kind == Keyword::other && !guard_check) {
    guard_pending_ = false;
    return c == '\n' || c < 0 ? c : skip_rest(in, state);
  }
  c = read_rest_recorded(in, state, raw_, c);
  const std::string_view rest = std::string_view(raw_).substr(keyword_end);
  switch (kind) {
    case Keyword::other:
      check_guard_definition(keyword, rest);
      break;
    case Keyword::opening:
      open_group(state, keyword, rest, line);
      break;
    case Keyword::branch:
      if (c >= 0) return change_branch(in, state, keyword, line);
      break;
    case Keyword::closing:
      close_group(state, line, true);
      break;
  }
  return c;
}

void Conditions::open_group(ReaderState& state, std::string_view keyword, std::string_view rest,
                            std::int64_t line) {
  ConditionGroup group;
  group.id = next_serial_++;
  group.branch_serial = next_serial_++;
  group.opening = "#" + normalize_directive(raw_);
  group.opening_line = line;
  group.opening_depth = group.branch_depth = brace_depth(state);
  group.outer_last_char = state.last_char;
  state.last_char = -1;
  const std::string_view name = guard_name(keyword, rest);
  guard_pending_ = !name.empty();
  pending_guard_.assign(name);
  stack_.push_back(std::move(group));
}

void Conditions::check_guard_definition(std::string_view keyword, std::string_view rest) {
  guard_pending_ = false;
  if (keyword != "define" || stack_.empty()) return;
  // Only white space and comments may stand between the two lines.
  const std::string text = normalize_directive(rest);
  if (!text.starts_with(pending_guard_)) return;
  if (text.size() == pending_guard_.size() || text[pending_guard_.size()] == ' ') {
    stack_.back().guard = true;
  }
}

int Conditions::change_branch(InputStream& in, ReaderState& state, std::string_view keyword,
                              std::int64_t line) {
  guard_pending_ = false;
  if (stack_.empty()) return '\n';
  ConditionGroup& group = stack_.back();
  const std::int64_t depth = brace_depth(state);
  if (depth != group.opening_depth) warn_unbalanced(group, keyword, line);
  const bool in_head = state.head_depth != kNoHead && depth == state.head_depth;
  const bool open = depth != group.branch_depth || left_open(state.last_char) || in_head;
  if (state.last_char != -1) group.group_last_char = state.last_char;
  if (skip_alternatives_ && open) return skip_rest_of_group(in, state);
  group.branch_lines.push_back(keyword == "else" ? std::string("#else")
                                                 : "#" + normalize_directive(raw_));
  group.branch_serial = next_serial_++;
  group.branch_depth = depth;
  state.last_char = -1;
  return '\n';
}

void Conditions::close_group(ReaderState& state, std::int64_t line, bool check_balance) {
  guard_pending_ = false;
  if (stack_.empty()) return;
  ConditionGroup& group = stack_.back();
  if (check_balance && brace_depth(state) != group.opening_depth) {
    warn_unbalanced(group, "endif", line);
  }
  if (state.last_char == -1) {
    state.last_char = group.group_last_char != -1 ? group.group_last_char : group.outer_last_char;
  }
  stack_.pop_back();
}

// Passes over the rest of the group after a branch that left a construct
// open, up to its #endif: comments are recognised, literals are not, nested
// groups are counted. Returns the newline after the #endif, or -1.
int Conditions::skip_rest_of_group(InputStream& in, ReaderState& state) {
  int nested = 0;
  bool line_start = true;
  std::string keyword;
  for (;;) {
    int c = read_uncommented(in, state);
    if (c < 0) return -1;
    if (!line_start || c != '#') {
      line_start = c == '\n' || (line_start && is_indentation(c));
      continue;
    }
    const std::int64_t line = state.line_number;
    raw_.clear();
    std::size_t keyword_end = 0;
    c = read_keyword(in, state, raw_, keyword, keyword_end);
    const Keyword kind = classify(keyword);
    if (c != '\n' && c >= 0) c = skip_directive_rest(in, state);
    if (kind == Keyword::opening) ++nested;
    if (kind == Keyword::closing && nested-- == 0) {
      close_group(state, line, false);
      return c;
    }
    if (c < 0) return -1;
    line_start = true;
  }
}

void Conditions::warn_unbalanced(ConditionGroup& group, std::string_view keyword,
                                 std::int64_t line) {
  if (warnings_.warn == nullptr || group.warned) return;
  group.warned = true;
  std::string text = "#" + std::string(keyword) + ": braces do not balance across the branches of";
  text += " the #if on line " + std::to_string(group.opening_line);
  text += "; the definitions after it may be misread";
  warnings_.warn(warnings_.context, line, text);
}

}  // namespace dclsift
