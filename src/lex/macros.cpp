#include "lex/macros.h"

#include <cstring>
#include <utility>

#include "base/char_class.h"
#include "lex/byte_scan.h"
#include "lex/directive_text.h"

namespace dclsift {

namespace {

// What a function-like macro whose replacement text follows its parameter
// names in `after_name` (from its "(") makes: whole definitions when that
// text holds a "{".
MacroKind kind_of(std::string_view after_name) noexcept {
  const std::size_t close = after_name.find(')');
  if (close == std::string_view::npos) return MacroKind::other;
  return after_name.find('{', close + 1) != std::string_view::npos ? MacroKind::definitions
                                                                   : MacroKind::other;
}

// Which of the two keywords that teach macros the bytes [at, end) begin
// with, followed by no keyword byte: 1 for "define", 0 for "undef", -1 for
// neither; -2 when the bytes in hand do not settle it.
int macro_keyword(const unsigned char* at, const unsigned char* end) noexcept {
  if (end - at < 7) return -2;
  const bool define = *at == 'd';
  const std::size_t size = define ? 6 : 5;
  const bool same = define ? std::memcmp(at, "define", 6) == 0 : std::memcmp(at, "undef", 5) == 0;
  if (!same) {
    // A backslash pair may stand inside the keyword.
    return std::memchr(at, '\\', size) != nullptr ? -2 : -1;
  }
  const unsigned char after = at[size];
  if (after == '\\' || after == '/') return -2;
  if (is_keyword_char(after)) return -1;
  return define ? 1 : 0;
}

// The newline that ends a directive line from `p` on, when all of it lies
// in hand and nothing on it needs the reader's rules but backslash-newlines,
// which join its lines; null otherwise.
const unsigned char* joined_line_end(const unsigned char* p, const unsigned char* end) noexcept {
  for (;;) {
    const unsigned char* const stop = scan_directive(p, end);
    if (stop == end) return nullptr;
    if (*stop == '\n') return stop;
    if (*stop != '\\' || end - stop < 2 || stop[1] != '\n') return nullptr;
    p = stop + 2;
  }
}

std::string_view view(const unsigned char* begin, const unsigned char* end) noexcept {
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

}  // namespace

void MacroNames::remember(std::string_view name, MacroKind kind) {
  bool added = false;
  names_.insert(name, added) = kind;
  if (added) {
    const std::size_t bit = filter_bit(name);
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
}

void MacroNames::forget(std::string_view name) noexcept {
  if (!filter_has(name)) return;
  if (MacroKind* const kind = names_.find(name)) *kind = MacroKind::none;
}

void MacroNames::learn(bool define, std::string_view rest) {
  std::size_t at = 0;
  while (at < rest.size() && is_white_space(static_cast<unsigned char>(rest[at]))) ++at;
  const std::size_t name_begin = at;
  while (at < rest.size() && is_identifier_char(static_cast<unsigned char>(rest[at]))) ++at;
  if (at == name_begin) return;
  const std::string_view name = rest.substr(name_begin, at - name_begin);
  if (!define) {
    // "#undef NAME", with white space, a comment or the line's end after it.
    if (at == rest.size() || is_white_space(static_cast<unsigned char>(rest[at]))) forget(name);
    return;
  }
  if (at < rest.size() && rest[at] == '(') remember(name, kind_of(rest.substr(at)));
}

int MacroNames::read_in_hand(InputStream& in) {
  const unsigned char* const end = in.end();
  const unsigned char* at = in.pos();
  while (at != end && (*at == ' ' || *at == '\t')) ++at;
  if (at == end) return kUnsettled;
  // Most keywords are told by their first letter.
  if (*at != 'd' && *at != 'u') return *at != '\\' && *at != '/' ? kNotLearned : kUnsettled;
  const int define = macro_keyword(at, end);
  if (define == -2) return kUnsettled;
  if (define < 0) return kNotLearned;
  at += define == 1 ? 6 : 5;
  while (at != end && (*at == ' ' || *at == '\t')) ++at;
  const unsigned char* const name = at;
  const unsigned char* const name_end = scan_name(name, end);
  // A backslash pair or a comment may stand right after the name.
  if (name_end == name || name_end == end || *name_end == '\\' || *name_end == '/') {
    return kUnsettled;
  }
  if (define == 0) {
    if (is_white_space(*name_end)) forget(view(name, name_end));
    return kNotLearned;
  }
  if (*name_end != '(') return kNotLearned;  // no function-like macro: the line is dropped
  return read_function_like_in_hand(in, name, name_end);
}

int MacroNames::read_function_like_in_hand(InputStream& in, const unsigned char* name,
                                           const unsigned char* name_end) {
  // A backslash-newline takes nothing out of the text but itself, so the
  // bytes tell where its parameters end and whether a "{" follows.
  const unsigned char* const line_end = joined_line_end(name_end, in.end());
  if (line_end == nullptr) {
    // The rest of the line is read by the rules, from the "(".
    pending_name_.assign(view(name, name_end));
    pending_at_ = name_end;
    return kUnsettled;
  }
  remember(view(name, name_end), kind_of(view(name_end, line_end)));
  in.advance_to(line_end + 1);
  return '\n';
}

int MacroNames::read_directive(InputStream& in, ReaderState& state,
                               int (*skip_rest)(InputStream&, ReaderState&)) {
  line_.clear();
  if (pending_at_ != nullptr) {
    in.advance_to(std::exchange(pending_at_, nullptr));
    const int c = read_line_recorded(in, state, line_);
    remember(pending_name_, kind_of(line_));
    return c;
  }
  std::size_t keyword_end = 0;
  int c = read_keyword(in, state, line_, keyword_, keyword_end);
  const int define = keyword_ == "define" ? 1 : keyword_ == "undef" ? 0 : -1;
  if (define < 0) return c == '\n' || c < 0 ? c : skip_rest(in, state);
  if (c >= 0 && c != '\n') {
    line_.push_back(static_cast<char>(c));
    c = read_line_recorded(in, state, line_);
  }
  learn(define == 1, std::string_view(line_).substr(keyword_end));
  return c;
}

}  // namespace dclsift
