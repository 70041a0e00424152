#pragma once

#include <string>

#include "reader/char_class.h"
#include "reader/char_reader.h"

namespace dclsift {

/// One token's text: a name, "{}" for a whole brace block, one other
/// character, or the empty text for a NUL byte. The text grows as needed and
/// keeps its capacity, so reading tokens allocates nothing once warmed up.
struct Token {
  std::string text;
};

/// Reads the next token into `token`. Returns 0 for a token, -1 at end of
/// input (then `token` is left as it was). Reads through the bulk reader,
/// or byte by byte when the stream asks for the reference path.
int next_token(Token& token, InputStream& in, ReaderState& state);

/// Reads tokens up to and including the first ";" or brace block after the
/// current one. Returns 0 with that token in `token`, or -1 at end of input.
int skip_statement(Token& token, InputStream& in, ReaderState& state);

/// The two forms behind `next_token` and `skip_statement`: one character at
/// a time over `read_source_char` (the reference), and in bulk. They give
/// the same tokens with the same `line_number` after each.
int next_token_plain(Token& token, InputStream& in, ReaderState& state);
int skip_statement_plain(Token& token, InputStream& in, ReaderState& state);
int next_token_bulk(Token& token, InputStream& in, ReaderState& state);
int skip_statement_bulk(Token& token, InputStream& in, ReaderState& state);

}  // namespace dclsift
