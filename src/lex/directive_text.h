#pragma once

#include <cstddef>
#include <string>

#include "base/char_class.h"
#include "lex/char_reader.h"
#include "lex/conditions.h"
#include "lex/macros.h"

namespace dclsift {

/// Reading the text of a directive line, for what needs more of it than
/// that it ends: the conditions (-c) and the macros learned in the run.
/// The text is kept as the compiler reads it: a comment becomes a space, a
/// backslash-newline joins the lines, and any other backslash pair stays.

/// A directive's keyword is made of ASCII letters, digits and underscores.
[[nodiscard]] inline bool is_keyword_char(int c) noexcept {
  return (char_class(c) & kKeyword) != 0;
}

/// What the text keeps of what the reader drops, appended to `raw`.
struct DirectiveRecord {
  std::string& raw;
  bool comment_seen = false;

  void pair(int dropped) {
    if (dropped < 0 || dropped == '\n' || dropped == '\r') return;
    raw.push_back('\\');
    raw.push_back(static_cast<char>(dropped));
  }
  void comment() {
    raw.push_back(' ');
    comment_seen = true;
  }
};

/// `read_uncommented`, keeping in `raw` what the text keeps of what it drops.
int read_recorded(InputStream& in, ReaderState& state, std::string& raw);

/// Where the keyword ends, when the bytes in hand after a directive's "#"
/// settle it plainly: spaces or tabs, the keyword (which begins at `word`),
/// and a byte after it that needs no rule of its own (no backslash, no
/// slash, and no white space that would go on before an empty keyword).
/// Null when they do not.
inline const unsigned char* plain_keyword_end(const InputStream& in,
                                              const unsigned char*& word) noexcept {
  const unsigned char* at = in.pos();
  const unsigned char* end = in.end();
  while (at != end && (*at == ' ' || *at == '\t')) ++at;
  word = at;
  while (at != end && is_keyword_char(*at)) ++at;
  if (at == end || *at == '\\' || *at == '/' || (at == word && is_white_space(*at))) return nullptr;
  return at;
}

/// Reads the directive's keyword into `raw` (and `keyword`) from the byte
/// after "#", byte by byte by the reader's rules; `keyword_end` is where the
/// keyword ends in `raw`. Returns the byte after the keyword, taken: the
/// newline, -1, or the first byte of the rest of the line.
int read_keyword(InputStream& in, ReaderState& state, std::string& raw, std::string& keyword,
                 std::size_t& keyword_end);

/// Reads the rest of the line into `raw`, the plain bytes in hand at once (up
/// to a newline, a backslash or a slash) and the others by the reader's
/// rules. Returns the newline or -1.
int read_line_recorded(InputStream& in, ReaderState& state, std::string& raw);

/// A directive line that may teach the macros something, whose "#" has just
/// been read: learned from, or dropped, through its newline (returned) or -1.
inline int learn_macros_from(InputStream& in, ReaderState& state,
                             int (*skip_rest)(InputStream&, ReaderState&)) {
  const int c = state.macros->read_in_hand(in);
  if (c == MacroNames::kNotLearned) return skip_rest(in, state);
  return c == MacroNames::kUnsettled ? state.macros->read_directive(in, state, skip_rest) : c;
}

/// The same, out of line, for the paths that only drop lines otherwise.
template <int (*skip_rest)(InputStream&, ReaderState&)>
[[gnu::noinline]] int learn_from_directive(InputStream& in, ReaderState& state) {
  return learn_macros_from(in, state, skip_rest);
}

/// A preprocessor line whose "#" has just been read, through its newline
/// (returned) or -1: handed to the conditions when they read it, else learned
/// from by the macros, else dropped. `skip_rest` reads the rest of a line as
/// the calling path does it. Each way ends in a call of its own, so that the
/// lines that are only dropped pay for none of the others.
template <int (*skip_rest)(InputStream&, ReaderState&)>
int read_directive_line(InputStream& in, ReaderState& state) {
  ++state.directives;
  if (state.conditions != nullptr) {
    switch (state.conditions->fate_of(in)) {
      case Conditions::Fate::read:
        return state.conditions->read_directive(in, state, skip_rest);
      case Conditions::Fate::included:
        return skip_rest(in, state);
      case Conditions::Fate::defined:
        static_assert(detail::kMayTeachMacros['d'], "a #define may teach the macros");
        return state.macros == nullptr ? skip_rest(in, state)
                                       : learn_from_directive<skip_rest>(in, state);
      case Conditions::Fate::dropped:
        break;
    }
  }
  // Most lines ("#include", "#if", "#endif") are told by their first byte.
  if (state.macros == nullptr || (in.pos() != in.end() && !may_teach_macros(*in.pos()))) {
    return skip_rest(in, state);
  }
  return learn_from_directive<skip_rest>(in, state);
}

}  // namespace dclsift
