#pragma once

#include <string>

#include "reader/char_reader.h"

namespace dclsift {

/// White space: space, tab, newline, vertical tab, form feed, carriage return.
constexpr bool is_white_space(int c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

/// A character that continues a name: an ASCII letter or digit, "_", "$", or
/// any byte from 0x80 to 0xFF (so UTF-8 letters stay inside their name).
constexpr bool is_identifier_char(int c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || (c >= 0x80 && c <= 0xFF);
}

/// One token's text: a name, "{}" for a whole brace block, one other
/// character, or the empty text for a NUL byte. The text grows as needed and
/// keeps its capacity, so reading tokens allocates nothing once warmed up.
struct Token {
  std::string text;
};

/// Reads the next token into `token`. Returns 0 for a token, -1 at end of
/// input (then `token` is left as it was).
int next_token(Token& token, InputStream& in, ReaderState& state);

/// Reads tokens up to and including the first ";" or brace block after the
/// current one. Returns 0 with that token in `token`, or -1 at end of input.
int skip_statement(Token& token, InputStream& in, ReaderState& state);

}  // namespace dclsift
