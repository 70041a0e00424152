#include "reader/bulk_reader.h"

#include "reader/byte_scan.h"

namespace dclsift {

namespace {

// `at_line_start` after the ordinary bytes [begin, stop) have been taken one
// by one from the value `before`: a newline sets it, indentation keeps it and
// anything else clears it, so only the bytes after the last newline count.
bool line_start_after(const unsigned char* begin, const unsigned char* stop, bool before) noexcept {
  while (stop != begin && is_indentation(stop[-1])) --stop;
  return stop == begin ? before : stop[-1] == '\n';
}

// The rest of a block comment, up to a "/" right after a star that is not
// the opening one. The star before a "/" may be the last byte of the
// previous fill, which is gone by then; `after_star` remembers it.
bool skip_comment_bulk(InputStream& in, ReaderState& state) noexcept {
  bool after_star = false;
  for (;;) {
    const unsigned char* begin = in.pos();
    const unsigned char* end = in.end();
    const unsigned char* slash = scan_comment(begin, end, state.line_number);
    if (slash != end) {
      const bool closes = slash != begin ? slash[-1] == '*' : after_star;
      in.advance_to(slash + 1);
      if (closes) return true;
      after_star = false;
      continue;
    }
    if (end != begin) after_star = end[-1] == '*';
    in.advance_to(end);
    if (!in.fill()) return false;
  }
}

// The rest of a line comment: returns the newline that ends it, or -1. A
// backslash takes the byte after it away, as everywhere in the reader.
int skip_line_comment_bulk(InputStream& in, ReaderState& state) noexcept {
  for (;;) {
    const unsigned char* stop = scan_line_comment(in.pos(), in.end());
    in.advance_to(stop);
    if (stop == in.end()) {
      if (!in.fill()) return -1;
      continue;
    }
    if (*stop == '\n') {
      in.advance_to(stop + 1);
      ++state.line_number;
      return '\n';
    }
    const int c = read_unescaped(in, state);
    if (c == '\n' || c < 0) return c;
  }
}

// `read_uncommented`, with comments skipped in bulk.
int read_uncommented_bulk(InputStream& in, ReaderState& state) noexcept {
  for (;;) {
    const int c = read_unescaped(in, state);
    if (c != '/' || state.literal_quote != 0) return c;
    const int next = read_byte(in, state);
    if (next == '/') return skip_line_comment_bulk(in, state);
    if (next != '*') {
      if (next == '\n') --state.line_number;
      in.unget(next);
      return c;
    }
    if (!skip_comment_bulk(in, state)) return -1;
  }
}

// The rest of a preprocessor line whose "#" has been read: returns the
// newline that ends it, or -1.
int skip_directive_bulk(InputStream& in, ReaderState& state) noexcept {
  for (;;) {
    const unsigned char* stop = scan_directive(in.pos(), in.end());
    in.advance_to(stop);
    if (stop == in.end()) {
      if (!in.fill()) return -1;
      continue;
    }
    if (*stop == '\n') {
      in.advance_to(stop + 1);
      ++state.line_number;
      return '\n';
    }
    const int c = read_uncommented_bulk(in, state);
    if (c == '\n' || c < 0) return c;
  }
}

// The rest of a literal whose opening quote is in `literal_quote`: returns
// "0", or -1 with the quote left in place.
int skip_literal_bulk(InputStream& in, ReaderState& state) noexcept {
  const int quote = state.literal_quote;
  for (;;) {
    const unsigned char* stop = scan_literal(in.pos(), in.end(), quote, state.line_number);
    in.advance_to(stop);
    if (stop == in.end()) {
      if (!in.fill()) return -1;
      continue;
    }
    int c = *stop;
    if (c == quote) {
      in.advance_to(stop + 1);
    } else {
      c = read_unescaped(in, state);
      if (c < 0) return -1;
    }
    if (c == quote) {
      state.literal_quote = 0;
      return '0';
    }
  }
}

// Takes the ordinary bytes in hand up to the first one that `scan` stops at
// (or to the end of the bytes in hand), with their effect on the state.
template <auto scan>
const unsigned char* take_ordinary_run(InputStream& in, ReaderState& state) noexcept {
  const unsigned char* begin = in.pos();
  const unsigned char* stop = scan(begin, in.end(), state.line_number);
  if (stop != begin) state.at_line_start = line_start_after(begin, stop, state.at_line_start);
  in.advance_to(stop);
  return stop;
}

// The next character after a run, where the scan stopped at `stop`: `first`,
// `second` or a "#" that opens nothing is taken as it is; anything else (a
// backslash, slash, quote or directive) goes to the rules.
int take_stop(InputStream& in, ReaderState& state, const unsigned char* stop, unsigned char first,
              unsigned char second) noexcept {
  const unsigned char c = *stop;
  if (c == first || c == second || (c == '#' && !state.at_line_start)) {
    in.advance_to(stop + 1);
    state.at_line_start = false;
    return c;
  }
  return read_source_char_bulk(in, state);
}

}  // namespace

int read_source_char_bulk(InputStream& in, ReaderState& state) noexcept {
  int c = read_uncommented_bulk(in, state);
  if (state.at_line_start && c == '#') {
    c = skip_directive_bulk(in, state);
    if (c < 0) return -1;
  }
  state.at_line_start = c == '\n' || (state.at_line_start && is_indentation(c));
  if (c != '\'' && c != '"') return c;
  state.literal_quote = c;
  return skip_literal_bulk(in, state);
}

bool skip_brace_block_bulk(InputStream& in, ReaderState& state) noexcept {
  std::int64_t depth = 1;
  for (;;) {
    const unsigned char* stop = take_ordinary_run<scan_block_body>(in, state);
    if (stop == in.end()) {
      if (!in.fill()) return false;
      continue;
    }
    const int c = take_stop(in, state, stop, '{', '}');
    if (c < 0) return false;
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) return true;
  }
}

int skip_to_statement_end_bulk(InputStream& in, ReaderState& state) noexcept {
  for (;;) {
    const unsigned char* stop = take_ordinary_run<scan_statement>(in, state);
    if (stop == in.end()) {
      if (!in.fill()) return -1;
      continue;
    }
    const int c = take_stop(in, state, stop, ';', '{');
    if (c < 0 || c == ';' || c == '{') return c;
  }
}

}  // namespace dclsift
