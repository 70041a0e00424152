#include "reader/tokenizer.h"

#include <cstdint>

namespace dclsift {

namespace {

// Reads a brace block whose opening brace is in hand, up to its matching
// closing brace. Returns false if the input ends first.
bool skip_brace_block(InputStream& in, ReaderState& state) noexcept {
  std::int64_t depth = 1;
  do {
    const int c = read_source_char(in, state);
    if (c < 0) return false;
    if (c == '{') ++depth;
    if (c == '}') --depth;
  } while (depth > 0);
  return true;
}

}  // namespace

int next_token(Token& token, InputStream& in, ReaderState& state) {
  int c = state.lookahead;
  while (c > 0 && is_white_space(c)) c = read_source_char(in, state);
  if (c < 0) return -1;

  if (c == '{') {
    if (!skip_brace_block(in, state)) {
      state.lookahead = -1;
      return -1;
    }
    token.text.assign("{}");
    state.lookahead = read_source_char(in, state);
    return 0;
  }

  token.text.clear();
  if (c > 0 && is_identifier_char(c)) {
    do {
      token.text.push_back(static_cast<char>(c));
      c = read_source_char(in, state);
    } while (c > 0 && is_identifier_char(c));
    state.lookahead = c;
    return 0;
  }

  // Any other character is a token of its own; a NUL byte is the empty token.
  if (c != 0) token.text.push_back(static_cast<char>(c));
  state.lookahead = read_source_char(in, state);
  return 0;
}

int skip_statement(Token& token, InputStream& in, ReaderState& state) {
  for (;;) {
    if (next_token(token, in, state) < 0) return -1;
    if (!token.text.empty() && (token.text[0] == ';' || token.text[0] == '{')) return 0;
  }
}

}  // namespace dclsift
