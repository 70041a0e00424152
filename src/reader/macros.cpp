#include "reader/macros.h"

#include "reader/char_class.h"
#include "reader/directive_text.h"

namespace dclsift {

void MacroNames::learn(bool define, std::string_view rest) {
  std::size_t at = 0;
  while (at < rest.size() && is_white_space(static_cast<unsigned char>(rest[at]))) ++at;
  const std::size_t name_begin = at;
  while (at < rest.size() && is_identifier_char(static_cast<unsigned char>(rest[at]))) ++at;
  if (at == name_begin) return;
  const std::string_view name = rest.substr(name_begin, at - name_begin);
  if (!define) {
    // "#undef NAME", with white space, a comment or the line's end after it.
    if (at == rest.size() || is_white_space(static_cast<unsigned char>(rest[at]))) {
      names_.erase(std::string(name));
    }
    return;
  }
  if (at == rest.size() || rest[at] != '(') return;  // no function-like macro
  // Its replacement text follows the ")" that closes its parameter names.
  const std::size_t close = rest.find(')', at);
  const bool definitions =
      close != std::string_view::npos && rest.find('{', close + 1) != std::string_view::npos;
  names_.insert_or_assign(std::string(name),
                          definitions ? MacroKind::definitions : MacroKind::other);
  const std::size_t bit = filter_bit(name);
  filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

namespace {

// Which of the two keywords that teach macros `keyword` is: 1 for "define",
// 0 for "undef", -1 for any other.
int macro_keyword(std::string_view keyword) noexcept {
  if (keyword == "define") return 1;
  return keyword == "undef" ? 0 : -1;
}

}  // namespace

int MacroNames::read_directive(InputStream& in, ReaderState& state,
                               int (*skip_rest)(InputStream&, ReaderState&)) {
  // Most lines ("#include", "#if", "#endif") are settled by the byte that
  // begins their keyword, in hand.
  const unsigned char* at = in.pos();
  while (at != in.end() && (*at == ' ' || *at == '\t')) ++at;
  if (at != in.end() && *at != 'd' && *at != 'u' && *at != '\\' && *at != '/') {
    return skip_rest(in, state);
  }
  line_.clear();
  int define = -1;
  int c = 0;
  std::size_t keyword_end = 0;
  const unsigned char* word = nullptr;
  if (const unsigned char* end = plain_keyword_end(in, word); end != nullptr) {
    define = macro_keyword(std::string_view(reinterpret_cast<const char*>(word),
                                            static_cast<std::size_t>(end - word)));
    in.advance_to(end);
    if (define < 0) return skip_rest(in, state);
    c = read_line_recorded(in, state, line_);
  } else {
    c = read_keyword(in, state, line_, keyword_, keyword_end);
    define = macro_keyword(keyword_);
    if (c == '\n' || c < 0) {
      if (define >= 0) learn(define == 1, "");
      return c;
    }
    if (define < 0) return skip_rest(in, state);
    line_.push_back(static_cast<char>(c));
    c = read_line_recorded(in, state, line_);
  }
  learn(define == 1, std::string_view(line_).substr(keyword_end));
  return c;
}

}  // namespace dclsift
