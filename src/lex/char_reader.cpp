#include "lex/char_reader.h"

#include "base/char_class.h"
#include "lex/conditions.h"
#include "lex/directive_text.h"

namespace dclsift {

int read_unescaped(InputStream& in, ReaderState& /*state*/) noexcept {
  DropRecord nothing;
  return read_unescaped_recording(in, nothing);
}

// The opening star cannot also be the star of the closing pair.
bool skip_comment(InputStream& in, ReaderState& state) noexcept {
  const std::int64_t line = in.line();
  bool after_star = false;
  for (;;) {
    const int c = in.get();
    if (c < 0) {
      note_unclosed(state, Unclosed::comment, line);
      return false;
    }
    if (after_star && c == '/') return true;
    after_star = c == '*';
  }
}

// A backslash takes the byte after it away, so a backslash-newline continues
// the comment onto the next line.
int skip_line_comment(InputStream& in, ReaderState& state) noexcept {
  int c = 0;
  do {
    c = read_unescaped(in, state);
  } while (c != '\n' && c >= 0);
  return c;
}

void reset_reader_state(ReaderState& state) noexcept {
  Conditions* const conditions = state.conditions;
  MacroNames* const macros = state.macros;
  state = ReaderState{};
  state.conditions = conditions;
  state.macros = macros;
}

int skip_directive_rest(InputStream& in, ReaderState& state) noexcept {
  int c = 0;
  do {
    c = read_uncommented(in, state);
  } while (c != '\n' && c >= 0);
  return c;
}

int read_uncommented(InputStream& in, ReaderState& state) noexcept {
  DropRecord nothing;
  return read_uncommented_recording(in, state, nothing);
}

int read_source_char(InputStream& in, ReaderState& state) {
  int c = read_uncommented(in, state);
  if (state.at_line_start && c == '#') {
    c = read_directive_line<skip_directive_rest>(in, state);
    if (c < 0) return -1;
  }
  // Indentation keeps the line open for a directive: "  #define X" is one.
  state.at_line_start = line_start_after_char(state.at_line_start, char_class(c));
  if (c != '\'' && c != '"') return c;

  // A literal ends at its closing quote, or where a newline that no
  // backslash removes cuts it, as compilers end it: the newline is read
  // again after the "0", like any newline.
  state.literal_quote = c;
  const std::int64_t line = in.line();
  do {
    c = read_uncommented(in, state);
    if (c < 0) {
      note_unclosed(state, Unclosed::literal, line);
      return -1;
    }
    if (c == '\n') {
      in.unget(c);
      break;
    }
  } while (c != state.literal_quote);
  state.literal_quote = 0;
  ++state.literals;
  return '0';
}

}  // namespace dclsift
