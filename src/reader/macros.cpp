#include "reader/macros.h"

#include <algorithm>

#include "reader/byte_scan.h"
#include "reader/char_class.h"
#include "reader/directive_text.h"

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

// Which of the two keywords that teach macros `keyword` is: 1 for "define",
// 0 for "undef", -1 for any other.
int macro_keyword(std::string_view keyword) noexcept {
  if (keyword == "define") return 1;
  return keyword == "undef" ? 0 : -1;
}

std::string_view view(const unsigned char* begin, const unsigned char* end) noexcept {
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

}  // namespace

void MacroNames::remember(std::string_view name, MacroKind kind) {
  if (const auto found = names_.find(name); found != names_.end()) {
    found->second = kind;
  } else {
    names_.emplace(std::string(name), kind);
  }
  const std::size_t bit = filter_bit(name);
  filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

void MacroNames::forget(std::string_view name) {
  if (names_.empty()) return;
  if (const auto found = names_.find(name); found != names_.end()) names_.erase(found);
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

bool MacroNames::learn_in_hand(const InputStream& in) {
  const unsigned char* const end = in.end();
  const unsigned char* at = in.pos();
  while (at != end && (*at == ' ' || *at == '\t')) ++at;
  if (at == end) return false;
  // Most keywords are told by their first letter.
  if (*at != 'd' && *at != 'u') return *at != '\\' && *at != '/';
  const unsigned char* const word = at;
  while (at != end && is_keyword_char(*at)) ++at;
  if (at == end || *at == '\\' || *at == '/') return false;
  const int define = macro_keyword(view(word, at));
  if (define < 0) return true;
  while (at != end && (*at == ' ' || *at == '\t')) ++at;
  const unsigned char* const name = at;
  const unsigned char* const name_end = scan_name(name, end);
  // A backslash pair or a comment may stand right after the name.
  if (name_end == name || name_end == end || *name_end == '\\' || *name_end == '/') return false;
  if (define == 0) {
    if (is_white_space(*name_end)) forget(view(name, name_end));
  } else if (*name_end == '(') {
    const unsigned char* const line_end = scan_directive(name_end, end);
    if (line_end == end || *line_end != '\n') return false;
    remember(view(name, name_end), kind_of(view(name_end, line_end)));
  }
  return true;
}

int MacroNames::read_directive(InputStream& in, ReaderState& state,
                               int (*skip_rest)(InputStream&, ReaderState&)) {
  line_.clear();
  std::size_t keyword_end = 0;
  int c = read_keyword(in, state, line_, keyword_, keyword_end);
  const int define = macro_keyword(keyword_);
  if (define < 0) return c == '\n' || c < 0 ? c : skip_rest(in, state);
  if (c >= 0 && c != '\n') {
    line_.push_back(static_cast<char>(c));
    c = read_line_recorded(in, state, line_);
  }
  learn(define == 1, std::string_view(line_).substr(keyword_end));
  return c;
}

}  // namespace dclsift
