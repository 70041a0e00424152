#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_class.h"
#include "lex/bulk_reader.h"
#include "lex/byte_scan.h"
#include "lex/char_reader.h"

namespace dclsift {

/// One token's text: a name, "{}" for a whole brace block, one other
/// character, or the empty text for a NUL byte.
///
/// The text is a view, valid until the next token is read: of the input's
/// bytes in hand when a name and the byte after it lie plain in them, of
/// `storage` for any other name (one that crossed a fill, that a
/// backslash-newline split, or that the reader's rules read), and of fixed
/// text otherwise. `storage` keeps its capacity, so reading tokens allocates
/// nothing once warmed up.
struct Token {
  std::string_view text;
  std::string storage;

  /// The first character, or NUL for the empty token.
  [[nodiscard]] char first() const noexcept { return text.empty() ? '\0' : text.front(); }
};

/// Reads the next token into `token`. Returns 0 for a token, -1 at end of
/// input (then `token` is the empty token). Reads through the bulk reader,
/// or byte by byte when the stream asks for the reference path; tokens
/// given back with `replay_tokens` come first.
inline int next_token(Token& token, InputStream& in, ReaderState& state);

/// Gives `tokens` back, to be read again in order before anything else,
/// those given back before and not yet read again included.
void replay_tokens(ReaderState& state, std::vector<std::string>&& tokens);

/// Whether tokens given back wait to be read again.
[[nodiscard]] inline bool replay_pending(const ReaderState& state) noexcept {
  return state.lookahead == kTokensGivenBack;
}

/// The next token given back: its text views `state.replay`. After the last
/// one, the input's lookahead is back.
int next_replayed_token(Token& token, ReaderState& state) noexcept;

/// Reads tokens up to and including the first ";" or brace block after the
/// current one. Returns 0 with that token in `token`, or -1 at end of input
/// (with the empty token).
int skip_statement(Token& token, InputStream& in, ReaderState& state);

/// Reads the white space before the next token. When that token begins with
/// "{", takes the "{" alone as the token "{" (its block is then read as
/// tokens, and its braces are not counted) and returns true; otherwise
/// returns false, and the next token is read as usual.
bool take_open_brace(Token& token, InputStream& in, ReaderState& state);

/// The two forms behind `next_token` and `skip_statement`: one character at
/// a time over `read_source_char` (the reference), and in bulk. They give
/// the same tokens, and leave the stream at the same place after each. A
/// token that the bulk form cannot take straight from the bytes in hand is
/// made by the same code as in the reference, over the bulk reader's
/// characters.
int next_token_plain(Token& token, InputStream& in, ReaderState& state);
int skip_statement_plain(Token& token, InputStream& in, ReaderState& state);
int next_token_bulk(Token& token, InputStream& in, ReaderState& state);

/// The next token, when it is a block whose "{" stands at `brace` in the
/// bytes in hand, after nothing but white space from the lookahead on (or
/// the lookahead itself): read as `next_token` reads it, with the white
/// space passed over at once. For the bulk path only, while no tokens given
/// back wait.
int next_block_token_at(Token& token, InputStream& in, ReaderState& state,
                        const unsigned char* brace);
int skip_statement_bulk(Token& token, InputStream& in, ReaderState& state);

inline int next_token(Token& token, InputStream& in, ReaderState& state) {
  return in.reference_path() ? next_token_plain(token, in, state)
                             : next_token_bulk(token, in, state);
}

namespace detail {

/// Every byte as a text of its own, for the tokens of one character.
inline constexpr std::array<char, 256> kSingleBytes = [] {
  std::array<char, 256> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}();

/// The token of the single character `c`; a NUL byte is the empty token.
inline std::string_view single_char_text(int c) noexcept {
  return {&kSingleBytes[static_cast<unsigned char>(c)], c != 0 ? std::size_t{1} : 0};
}

/// The end of the run of white space that begins at `p`, before `end`; what
/// it does to `at_line_start` is done to `line_start` (a newline sets it,
/// indentation keeps it, any other white space clears it).
/// Most runs are one byte, a space or a newline, taken alone; a longer one,
/// of indentation or alignment, is scanned at once: only its last newline or
/// carriage return and the indentation after it count.
[[gnu::always_inline]] inline const unsigned char* white_space_end(const unsigned char* p,
                                                                   const unsigned char* end,
                                                                   bool& line_start) noexcept {
  if (p == end || (kCharClasses[*p] & kWhiteSpace) == 0) return p;
  line_start = line_start_after_char(line_start, kCharClasses[*p]);
  ++p;
  if (p == end || (kCharClasses[*p] & kWhiteSpace) == 0) return p;
  const unsigned char* last_break = nullptr;
  p = scan_white_space(p, end, last_break);
  if (last_break != nullptr) line_start = line_start_after_char(false, kCharClasses[*last_break]);
  return p;
}

/// Whether `c`, outside white space and names, ends a flat list or makes it
/// none: a parenthesis, a brace, ";", NUL, and every byte of the reader's
/// rules ("#", a slash, a backslash, a quote).
constexpr bool breaks_flat_list(unsigned char c) noexcept {
  switch (c) {
    case ')':
    case '(':
    case '{':
    case '}':
    case ';':
    case '#':
    case '/':
    case '\\':
    case '\'':
    case '"':
    case '\0':
      return true;
    default:
      return false;
  }
}
// Every byte of the reader's rules breaks a flat list.
static_assert([] {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if ((kCharClasses[byte] & (kReaderByte | kHash)) != 0 && !breaks_flat_list(byte)) return false;
  }
  return true;
}());

}  // namespace detail

/// Reads the rest of a parameter list whose "(" has just been read, when all
/// of it lies in the bytes in hand as plain tokens: names and single
/// characters, up to the first ")", with nothing for the reader's rules
/// (comments, literals, directives, backslashes) and no parenthesis, brace
/// or ";" on the way. `take` gets each token's text before the ")" in turn,
/// while the bytes it views are in hand; the ")" is then read into `token`,
/// with the lookahead after it, so that the state is the one that reading
/// the tokens one by one leaves. Returns false when the list is not such;
/// then nothing has been read, but `take` may have had the tokens before the
/// byte that showed it, which the caller forgets before it reads them one by
/// one. Always false on the reference path and while tokens given back wait
/// (their lookahead is no character). The conditions (-c, -w) need nothing
/// from inside such a list: no directive can stand in it, and the ")" is
/// noted as the last character delivered, as token by token.
template <class Take>
bool read_flat_list(Token& token, InputStream& in, ReaderState& state, Take&& take) {
  if (in.reference_path()) return false;
  const unsigned char* const pos = in.pos();
  const unsigned char* const end = in.end();
  const int c = state.lookahead;
  const unsigned char* p = pos;  // the first byte of the list, the lookahead's or after it
  if (c <= 0) return false;
  if ((kCharClasses[static_cast<unsigned char>(c)] & kWhiteSpace) == 0) {
    // The lookahead stands for itself just before `pos()`, or the list is
    // read token by token.
    if (pos == in.begin() || pos[-1] != c) return false;
    p = pos - 1;
  }
  for (;;) {
    if (p == end) return false;
    const std::uint8_t classes = kCharClasses[*p];
    if ((classes & kWhiteSpace) != 0) {
      ++p;
    } else if ((classes & kIdentifier) != 0) {
      const unsigned char* const stop = scan_name(p + 1, end);
      take(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p)));
      p = stop;
    } else if (detail::breaks_flat_list(*p)) {
      if (*p != ')') return false;
      break;
    } else {
      take(detail::single_char_text(*p));
      ++p;
    }
  }
  in.advance_to(p + 1);
  state.at_line_start = false;
  token.text = ")";
  note_delivered(state, ')');
  state.lookahead = next_source_char(in, state);
  return true;
}

/// Reads plain tokens one after another straight from the bytes in hand, as
/// `next_token` would give them, with the reading state kept in locals: each
/// token is white space and then a name or a single character other than
/// "{", "}" and NUL, followed by a byte that is delivered as itself. `go_on`
/// gets each token's text, a view of the bytes in hand; when it returns
/// false, the run ends with that token in `token` and returns true. When the
/// next token is no such one (a comment, a directive, a literal, a block,
/// the end of the bytes in hand), the run ends before it, with the state that
/// reading the tokens so far one by one leaves, and returns false: the caller
/// reads on with `next_token`. Reads nothing and returns false on the
/// reference path and while tokens given back wait (their lookahead is no
/// character). As for `read_flat_list`, no directive can stand inside a
/// run, and its last character is noted as delivered, so the conditions
/// see what they see token by token.
template <class GoOn>
bool read_plain_run(Token& token, InputStream& in, ReaderState& state, GoOn&& go_on) {
  if (in.reference_path()) return false;
  const unsigned char* const begin = in.begin();
  const unsigned char* const end = in.end();
  const unsigned char* p = in.pos();
  int c = state.lookahead;
  bool line_start = state.at_line_start;
  std::string_view text;
  bool taken = false;  // a token was taken: the state is written back
  bool ended = false;  // `go_on` ended the run at `text`
  for (;;) {
    // What is read for the next token counts only once it is taken whole.
    const unsigned char* q = p;
    bool next_line_start = line_start;
    const unsigned char* start = nullptr;
    int first = c;  // the token's first character
    if (c > 0 && (kCharClasses[static_cast<unsigned char>(c)] & kWhiteSpace) != 0) {
      q = detail::white_space_end(q, end, next_line_start);
      if (q == end || !passes_through(*q, next_line_start)) break;
      start = q;
      first = *q++;
    } else {
      // The lookahead stands for itself just before `pos()`.
      if (q == begin || q[-1] != c) break;
      start = q - 1;
    }
    if (first <= 0 || first == '{' || first == '}') break;
    if ((kCharClasses[static_cast<unsigned char>(first)] & kIdentifier) != 0) {
      const unsigned char* const stop = scan_name(q, end);
      if (stop == end || !passes_through(*stop, false)) break;
      text = std::string_view(reinterpret_cast<const char*>(start),
                              static_cast<std::size_t>(stop - start));
      q = stop;
    } else {
      if (q == end || !passes_through(*q, false)) break;
      text = detail::single_char_text(first);
    }
    const unsigned char after = *q;
    p = q + 1;
    c = after;
    line_start = after == '\n';
    taken = true;
    if (!go_on(text)) {
      ended = true;
      break;
    }
  }
  if (!taken) return false;
  in.advance_to(p);
  state.lookahead = c;
  state.at_line_start = line_start;
  note_delivered(state, static_cast<unsigned char>(text.back()));
  if (ended) token.text = text;
  return ended;
}

}  // namespace dclsift
