#include "lex/tokenizer.h"

#include <array>
#include <cstdint>

#include "lex/bulk_reader.h"
#include "lex/byte_scan.h"
#include "lex/conditions.h"

namespace dclsift {

namespace {

// Reads a brace block whose opening brace is in hand, up to its matching
// closing brace. Returns false if the input ends first. A directive met on
// the way sees the depth so far and the last character delivered.
bool skip_brace_block(InputStream& in, ReaderState& state) {
  std::int64_t depth = 1;
  do {
    state.block_depth = depth;
    const int c = read_source_char(in, state);
    if (c < 0) {
      state.block_depth = 0;
      return false;
    }
    if (!is_white_space(c)) note_delivered(state, c);
    if (c == '{') ++depth;
    if (c == '}') --depth;
  } while (depth > 0);
  state.block_depth = 0;
  return true;
}

// A token delivered: its last character is the last one delivered, for the
// directives read after it (0 for the empty token).
void note_token(const Token& token, ReaderState& state) noexcept {
  note_delivered(state, token.text.empty() ? 0 : static_cast<unsigned char>(token.text.back()));
}

// A "}" that no block opened counts the depth of what was delivered down.
void note_single(int c, ReaderState& state) noexcept {
  if (c == '}') --state.outer_depth;
}

bool ends_statement(const Token& token) noexcept {
  const char c = token.first();
  return c == ';' || c == '{';
}

// What a read returns at the end of the input: the token is then the empty
// one, as the bytes it viewed may be gone.
int end_of_input(Token& token) noexcept {
  token.text = {};
  return -1;
}

// Reads tokens, each with `next`, up to and including the first ";" or
// brace block.
template <int (*next)(Token&, InputStream&, ReaderState&)>
int skip_statement_by_tokens(Token& token, InputStream& in, ReaderState& state) {
  for (;;) {
    if (next(token, in, state) < 0) return end_of_input(token);
    if (ends_statement(token)) return 0;
  }
}

// The rest of a name whose first bytes are in `text`, read in bulk: runs of
// name bytes in hand are appended at once. Returns the character after it.
int read_name_rest_bulk(std::string& text, InputStream& in, ReaderState& state) {
  for (;;) {
    const unsigned char* begin = in.pos();
    const unsigned char* stop = scan_name(begin, in.end());
    if (stop != begin) {
      text.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(stop - begin));
      in.advance_to(stop);
      state.at_line_start = false;
    }
    const int c = next_source_char(in, state);
    if (c <= 0 || !is_identifier_char(c)) return c;
    text.push_back(static_cast<char>(c));
  }
}

// A name whose first character `c` has just been taken by the rules: it is
// copied into the token's storage as it is read (a name that lies whole in
// the bytes in hand is viewed where it stands by `read_plain_token`).
void read_name_bulk(Token& token, int c, InputStream& in, ReaderState& state) {
  token.storage.assign(1, static_cast<char>(c));
  state.lookahead = read_name_rest_bulk(token.storage, in, state);
  token.text = token.storage;
}

// Takes the run of white space in hand at `pos()` in one loop, with what it
// does to `at_line_start`. Returns whether there was any.
[[gnu::always_inline]] inline bool take_white_space_run(InputStream& in,
                                                        ReaderState& state) noexcept {
  bool line_start = state.at_line_start;
  const unsigned char* const p = detail::white_space_end(in.pos(), in.end(), line_start);
  if (p == in.pos()) return false;
  state.at_line_start = line_start;
  in.advance_to(p);
  return true;
}

// Skips the white space that begins at `c` (already taken), run by run.
// Returns the character after it.
int skip_white_space_bulk(int c, InputStream& in, ReaderState& state) {
  while (c > 0 && is_white_space(c)) {
    take_white_space_run(in, state);
    c = next_source_char(in, state);
  }
  return c;
}

// White space, comments and preprocessor lines between tokens, from the
// bytes in hand on, while the lookahead is white space: each run of white
// space is taken in one loop, and a comment or a line that the "#" at its
// start opens is read by the same rules as in `read_source_char_bulk`. The
// reading state is written back after each. Returns true when the byte at
// `pos()` is in hand and delivered as itself, the token's first; false when
// the rules are to read on (at the end of the bytes in hand, of the input,
// or at a byte of their own).
bool skip_gap_in_hand(InputStream& in, ReaderState& state) {
  for (;;) {
    if (take_white_space_run(in, state)) state.lookahead = in.pos()[-1];
    const unsigned char* const p = in.pos();
    const unsigned char* const end = in.end();
    if (p == end) return false;
    if (passes_through(*p, state.at_line_start)) return true;
    if (*p == '#') {
      // At the start of a line: a preprocessor line, which ends with its
      // newline.
      in.advance_to(p + 1);
      if (skip_directive_bulk(in, state) < 0) {
        state.lookahead = -1;
        return false;
      }
      state.at_line_start = true;
      continue;
    }
    if (*p != '/' || p + 1 == end || (p[1] != '*' && p[1] != '/')) return false;
    in.advance_to(p + 2);
    if (p[1] == '*') {
      // A block comment delivers nothing: `at_line_start` stays.
      if (!skip_comment_bulk(in, state)) {
        state.at_line_start = false;
        state.lookahead = -1;
        return false;
      }
      continue;
    }
    // A line comment delivers the newline that ends it.
    const bool ended = skip_line_comment_bulk(in, state) >= 0;
    state.at_line_start = ended;
    if (!ended) {
      state.lookahead = -1;
      return false;
    }
  }
}

// The token that begins at the lookahead, read straight from the bytes in
// hand when all of it and the character after it are there as they are:
// white space, comments and preprocessor lines, then a name or a character
// other than "{" and NUL, then a byte that is delivered as itself. The
// reading state is kept in locals and written back once. Returns false,
// having read nothing but what stood before the token, when the token needs
// the reader's rules.
[[gnu::always_inline]] inline bool read_plain_token(Token& token, InputStream& in,
                                                    ReaderState& state) {
  int c = state.lookahead;
  const unsigned char* start = nullptr;  // where `c` stands, if it is known
  if (c > 0 && is_white_space(c)) {
    if (!skip_gap_in_hand(in, state)) return false;
    start = in.pos();
    c = *start;
  }
  const unsigned char* p = in.pos();
  const unsigned char* const end = in.end();
  if (start != nullptr) {
    ++p;
  } else if (p != in.begin() && p[-1] == c) {
    start = p - 1;
  }
  if (c <= 0 || c == '{') return false;
  if (is_identifier_char(c)) {
    // A name is viewed where it stands, so where it begins must be known.
    if (start == nullptr) return false;
    const unsigned char* const stop = scan_name(p, end);
    if (stop == end || !passes_through(*stop, false)) return false;
    token.text = std::string_view(reinterpret_cast<const char*>(start),
                                  static_cast<std::size_t>(stop - start));
    p = stop;
  } else {
    if (p == end || !passes_through(*p, false)) return false;
    token.text = detail::single_char_text(c);
    note_single(c, state);
  }
  const unsigned char after = *p;
  in.advance_to(p + 1);
  state.lookahead = after;
  state.at_line_start = after == '\n';
  note_delivered(state, static_cast<unsigned char>(token.text.back()));
  return true;
}

// Where a token's characters come from. Both sources give the same
// characters and leave the stream and the state alike after each; the
// token is made of them by the one `read_token_from` below.
//
// One character at a time by the rules: the statement of them, which the
// stream's reference path reads by.
struct CharsByRules {
  static int next(InputStream& in, ReaderState& state) { return read_source_char(in, state); }
  static int skip_white_space(int c, InputStream& in, ReaderState& state) {
    while (c > 0 && is_white_space(c)) c = read_source_char(in, state);
    return c;
  }
  static void read_name(Token& token, int c, InputStream& in, ReaderState& state) {
    token.storage.clear();
    do {
      token.storage.push_back(static_cast<char>(c));
      c = read_source_char(in, state);
    } while (c > 0 && is_identifier_char(c));
    token.text = token.storage;
    state.lookahead = c;
  }
  static bool skip_block(InputStream& in, ReaderState& state) {
    const std::int64_t line = in.line();
    if (skip_brace_block(in, state)) return true;
    note_unclosed(state, Unclosed::block, line);
    return false;
  }
};

// In bulk: white space and names in runs, blocks in windows, plain bytes by
// a table lookup.
struct CharsInBulk {
  static int next(InputStream& in, ReaderState& state) { return next_source_char(in, state); }
  static int skip_white_space(int c, InputStream& in, ReaderState& state) {
    return skip_white_space_bulk(c, in, state);
  }
  static void read_name(Token& token, int c, InputStream& in, ReaderState& state) {
    read_name_bulk(token, c, in, state);
  }
  static bool skip_block(InputStream& in, ReaderState& state) {
    // The line of the "{" is wanted only if the input ends in its block.
    in.mark_line(InputStream::Mark::block);
    if (!skip_brace_block_bulk(in, state)) {
      note_unclosed(state, Unclosed::block, in.marked_line(InputStream::Mark::block));
      return false;
    }
    in.clear_line_mark(InputStream::Mark::block);
    return true;
  }
};

// The token "{}", whose "{" has just been taken: the block read through
// its "}", and the lookahead after it.
template <class Chars>
int read_block_token(Token& token, InputStream& in, ReaderState& state) {
  note_delivered(state, '{');
  if (!Chars::skip_block(in, state)) {
    state.lookahead = -1;
    return end_of_input(token);
  }
  token.text = "{}";
  note_delivered(state, '}');
  state.lookahead = Chars::next(in, state);
  return 0;
}

// The next token, from the characters of `Chars`: tokens given back first,
// then white space skipped, and a whole brace block ("{}"), a name or any
// other character alone (a NUL byte is the empty token). The lookahead is
// the character after it.
template <class Chars>
int read_token_from(Token& token, InputStream& in, ReaderState& state) {
  if (state.lookahead == kTokensGivenBack) return next_replayed_token(token, state);
  const int c = Chars::skip_white_space(state.lookahead, in, state);
  if (c < 0) return end_of_input(token);
  if (c == '{') {
    return read_block_token<Chars>(token, in, state);
  } else if (c > 0 && is_identifier_char(c)) {
    Chars::read_name(token, c, in, state);
    note_token(token, state);
    return 0;
  } else {
    token.text = detail::single_char_text(c);
    note_delivered(state, c);  // 0 for the empty token
    note_single(c, state);
  }
  state.lookahead = Chars::next(in, state);
  return 0;
}

}  // namespace

void replay_tokens(ReaderState& state, std::vector<std::string>&& tokens) {
  if (replay_pending(state)) {
    tokens.insert(tokens.end(),
                  std::make_move_iterator(state.replay.begin() +
                                          static_cast<std::ptrdiff_t>(state.replay_next)),
                  std::make_move_iterator(state.replay.end()));
  } else {
    state.replay_lookahead = state.lookahead;
  }
  state.replay = std::move(tokens);
  state.replay_next = 0;
  state.lookahead = state.replay.empty() ? state.replay_lookahead : kTokensGivenBack;
}

int next_replayed_token(Token& token, ReaderState& state) noexcept {
  token.text = state.replay[state.replay_next++];
  if (state.replay_next == state.replay.size()) state.lookahead = state.replay_lookahead;
  return 0;
}

int skip_statement(Token& token, InputStream& in, ReaderState& state) {
  if (replay_pending(state)) [[unlikely]] {
    return skip_statement_by_tokens<next_token>(token, in, state);
  }
  return in.reference_path() ? skip_statement_plain(token, in, state)
                             : skip_statement_bulk(token, in, state);
}

namespace {

template <class Chars>
bool take_open_brace_from(Token& token, InputStream& in, ReaderState& state) {
  const int c = Chars::skip_white_space(state.lookahead, in, state);
  state.lookahead = c;
  if (c != '{') return false;
  token.text = "{";
  note_delivered(state, '{');
  state.lookahead = Chars::next(in, state);
  return true;
}

}  // namespace

bool take_open_brace(Token& token, InputStream& in, ReaderState& state) {
  if (replay_pending(state)) return false;
  return in.reference_path() ? take_open_brace_from<CharsByRules>(token, in, state)
                             : take_open_brace_from<CharsInBulk>(token, in, state);
}

int next_token_plain(Token& token, InputStream& in, ReaderState& state) {
  return read_token_from<CharsByRules>(token, in, state);
}

int skip_statement_plain(Token& token, InputStream& in, ReaderState& state) {
  return skip_statement_by_tokens<next_token_plain>(token, in, state);
}

namespace {

// `next_token_bulk` for a token that needs the reader's rules: a comment, a
// directive, a literal, a block or a fill on the way. Kept out of line, so
// that the plain tokens pay for none of it.
[[gnu::noinline]] int next_token_by_rules(Token& token, InputStream& in, ReaderState& state) {
  return read_token_from<CharsInBulk>(token, in, state);
}

}  // namespace

int next_token_bulk(Token& token, InputStream& in, ReaderState& state) {
  if (read_plain_token(token, in, state)) return 0;
  // A brace block whose "{" is the next character, as after most parameter
  // lists, is read at once: the lookahead, or the byte after white space
  // read (a "{" is always itself).
  const int c = state.lookahead;
  if (c == '{') return read_block_token<CharsInBulk>(token, in, state);
  if (c > 0 && is_white_space(c) && in.pos() != in.end() && *in.pos() == '{') {
    return next_block_token_at(token, in, state, in.pos());
  }
  return next_token_by_rules(token, in, state);
}

int next_block_token_at(Token& token, InputStream& in, ReaderState& state,
                        const unsigned char* brace) {
  // What passing over the white space leaves: the "{" taken as itself.
  in.advance_to(brace + 1);
  state.at_line_start = false;
  return read_block_token<CharsInBulk>(token, in, state);
}

// The tokens before the statement's end matter to nobody, so they are not
// made: the source characters are read up to the first ";" or "{" that would
// begin a token, which is where the token-by-token skip would stop too, with
// what the conditions see of them (every "}" that closes nothing counted, and
// the last character delivered).
int skip_statement_bulk(Token& token, InputStream& in, ReaderState& state) {
  int c = state.lookahead;
  if (c != ';' && c != '{') {
    if (c < 0) return end_of_input(token);
    // The lookahead is the statement's first character, which the
    // conditions see as its token would show it.
    if (tracks_delivered(state)) {
      if (c == '}') --state.outer_depth;
      if (!is_white_space(c)) note_delivered(state, c);
    }
    c = skip_to_statement_end_bulk(in, state);
    if (c < 0) {
      state.lookahead = -1;
      return end_of_input(token);
    }
  }
  state.lookahead = c;
  return next_token_bulk(token, in, state);
}

}  // namespace dclsift
