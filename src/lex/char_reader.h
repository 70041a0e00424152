#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/char_class.h"
#include "io/input_stream.h"

namespace dclsift {

class Conditions;
class MacroNames;

/// A construct that the end of an input came inside.
enum class Unclosed { none, comment, literal, block };

/// `ReaderState::lookahead` while tokens given back wait to be read again:
/// no character, and not the end of the input (-1).
inline constexpr int kTokensGivenBack = -2;

/// `head_depth` when no function head is being read.
inline constexpr std::int64_t kNoHead = INT64_MIN;

/// The reading state of the input being read. The driver keeps one for the
/// whole run and resets it before each named input.
struct ReaderState {
  bool at_line_start = true;     // the last source character was a newline
  int literal_quote = 0;         // quote of the literal being read, or 0
  int lookahead = ' ';           // the character after the last token
  std::uint64_t literals = 0;    // literals reduced to "0" so far in this input
  std::uint64_t directives = 0;  // preprocessor lines read so far in this input (with
                                 // -D and -U, those that they leave in the text)
  // What the conditional directives are read against, kept by both reading
  // paths: the braces delivered outside any block ("}" that closes nothing
  // counts down), those of the block being read, the brace depth of the "("
  // of the function head being read (kNoHead: none), and the last character
  // other than white space delivered (-1: none since the branch began).
  std::int64_t outer_depth = 0;
  std::int64_t block_depth = 0;
  std::int64_t head_depth = kNoHead;
  int last_char = -1;
  Conditions* conditions = nullptr;  // reads the directives; null: they are dropped
  MacroNames* macros = nullptr;      // learns the function-like macros; null: none
  // The first construct left open at the end of the input, and its line.
  Unclosed unclosed = Unclosed::none;
  std::int64_t unclosed_line = 0;
  // Tokens read ahead and given back: every way of reading tokens delivers
  // them again, from `replay_next` on, before the input's next ones. While
  // they wait, `lookahead` is kTokensGivenBack, which sends every read to
  // the rules, and the character after the last token read from the input
  // waits in `replay_lookahead`.
  std::vector<std::string> replay;
  std::size_t replay_next = 0;
  int replay_lookahead = 0;
  // The call of a function-like macro of the run is being read (from its
  // "(" to the token after its ")"): with -c, what it leaves open makes no
  // alternative pass unread.
  bool in_macro_call = false;
};

/// Whether a line has begun, for a "#" that would open a preprocessor line,
/// once a character of the classes `classes` has been delivered after
/// `line_start`: a newline begins one, indentation keeps what was, anything
/// else ends it. Every reading path applies this one rule, byte by byte or
/// (from the last newline of a run on) over a run of bytes at once.
[[nodiscard]] constexpr bool line_start_after_char(bool line_start, std::uint8_t classes) noexcept {
  return (classes & kNewline) != 0 || (line_start && (classes & kIndentation) != 0);
}

/// Puts `state` back to its values at the start of an input; what reads its
/// directives, the macros learned and whether lines are counted stay.
void reset_reader_state(ReaderState& state) noexcept;

/// Brace depth of the characters delivered so far: the braces of the top
/// level plus those of the block being read.
[[nodiscard]] inline std::int64_t brace_depth(const ReaderState& state) noexcept {
  return state.outer_depth + state.block_depth;
}

/// What the reading of declarations tells the conditions, which read the
/// directives against it; the only parts of the state that it writes.
/// The "(" of a function head has been read: a directive at its depth
/// splits the head.
inline void note_head_begins(ReaderState& state) noexcept {
  state.head_depth = brace_depth(state);
}
/// The head is over.
inline void note_head_ends(ReaderState& state) noexcept {
  state.head_depth = kNoHead;
}
/// The "}" just read closes a block whose "{" was read as a token (an
/// `extern "C"` block), not a stray one, as the reader counted it.
inline void note_brace_closes_block(ReaderState& state) noexcept {
  ++state.outer_depth;
}
/// The call of a function-like macro of the run is read (from its "(" to
/// the token after its ")"), or no longer.
inline void note_macro_call(ReaderState& state, bool inside) noexcept {
  state.in_macro_call = inside;
}

/// Notes `c` as the last character other than white space delivered (-1:
/// none since the branch began).
inline void note_delivered(ReaderState& state, int c) noexcept {
  state.last_char = c;
}

/// The last character other than white space delivered, or -1 (0 for the
/// empty token of a NUL byte).
[[nodiscard]] inline int last_delivered(const ReaderState& state) noexcept {
  return state.last_char;
}

/// Notes that the input ended inside `what`, begun on `line`, unless an
/// inner construct was noted first.
inline void note_unclosed(ReaderState& state, Unclosed what, std::int64_t line) noexcept {
  if (state.unclosed != Unclosed::none) return;
  state.unclosed = what;
  state.unclosed_line = line;
}

/// The rest of a block comment whose "/*" has been read; false if the input
/// ends first.
bool skip_comment(InputStream& in, ReaderState& state) noexcept;

/// The rest of a line comment whose "//" has been read: returns the newline
/// that ends it, or -1.
int skip_line_comment(InputStream& in, ReaderState& state) noexcept;

/// The rest of a preprocessor line, through its newline (returned) or -1.
int skip_directive_rest(InputStream& in, ReaderState& state) noexcept;

/// What the two layers below `read_source_char` drop, for a caller that keeps
/// it: `pair` gets the byte after each backslash that goes with it (-1 at
/// the end of the input), `comment` is called for each comment. This one
/// keeps nothing.
struct DropRecord {
  void pair(int /*dropped*/) noexcept {}
  void comment() noexcept {}
};

/// The next byte that is not part of a backslash pair, or -1. A backslash
/// takes the byte after it away with it; a backslash before a CR-LF pair
/// takes both, so that a line continuation in a CRLF file still works.
/// `record` hears of each pair dropped.
template <class Record>
int read_unescaped_recording(InputStream& in, Record& record) {
  int c = in.get();
  while (c == '\\') {
    const int dropped = in.get();
    c = in.get();
    if (dropped == '\r' && c == '\n') c = in.get();
    record.pair(dropped);
  }
  return c;
}
/// The same, for the readers that pass the reading state along.
int read_unescaped(InputStream& in, ReaderState& state) noexcept;

/// The next byte after backslash pairs and comments have been removed, or
/// -1; `record` hears of what is dropped.
template <class Record>
int read_uncommented_recording(InputStream& in, ReaderState& state, Record& record) {
  for (;;) {
    const int c = read_unescaped_recording(in, record);
    if (c != '/' || state.literal_quote != 0) return c;
    const int next = in.get();
    if (next == '/') {
      record.comment();
      return skip_line_comment(in, state);
    }
    if (next != '*') {
      // An ordinary slash: the byte after it is read again by the next call.
      in.unget(next);
      return c;
    }
    if (!skip_comment(in, state)) return -1;
    record.comment();
  }
}
int read_uncommented(InputStream& in, ReaderState& state) noexcept;

/// The next source character, with preprocessor lines skipped and every
/// character or string literal reduced to the single character "0"; or -1.
int read_source_char(InputStream& in, ReaderState& state);

}  // namespace dclsift
