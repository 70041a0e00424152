#pragma once

#include <string>
#include <string_view>

#include "reader/char_class.h"
#include "reader/char_reader.h"

namespace dclsift {

/// One token's text: a name, "{}" for a whole brace block, one other
/// character, or the empty text for a NUL byte.
///
/// The text is a view, valid until the next token is read: of the input's
/// bytes in hand when a name lies whole in them, of `storage` when it does
/// not (it crossed a fill, or a backslash-newline split it), and of fixed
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
/// or byte by byte when the stream asks for the reference path.
inline int next_token(Token& token, InputStream& in, ReaderState& state);

/// Reads tokens up to and including the first ";" or brace block after the
/// current one. Returns 0 with that token in `token`, or -1 at end of input
/// (with the empty token).
int skip_statement(Token& token, InputStream& in, ReaderState& state);

/// The two forms behind `next_token` and `skip_statement`: one character at
/// a time over `read_source_char` (the reference), and in bulk. They give
/// the same tokens with the same `line_number` after each.
int next_token_plain(Token& token, InputStream& in, ReaderState& state);
int skip_statement_plain(Token& token, InputStream& in, ReaderState& state);
int next_token_bulk(Token& token, InputStream& in, ReaderState& state);
int skip_statement_bulk(Token& token, InputStream& in, ReaderState& state);

inline int next_token(Token& token, InputStream& in, ReaderState& state) {
  return in.reference_path() ? next_token_plain(token, in, state)
                             : next_token_bulk(token, in, state);
}

}  // namespace dclsift
