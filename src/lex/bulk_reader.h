#pragma once

#include "base/char_class.h"
#include "lex/char_reader.h"

namespace dclsift {

/// The character reader in bulk: the same rules as `read_source_char` and
/// the layers below it, but comments, literals, preprocessor lines and
/// brace blocks are scanned in place in the stream's buffer, in large steps;
/// each byte that matters goes to the same rule as in the plain reader. Both
/// forms leave the stream, `at_line_start` and `literal_quote` alike after
/// every character (line numbers come from the stream's position).
///
/// Where the bytes are scanned in place, and what stands for which plain
/// rule:
/// - A brace block (`skip_brace_block_bulk`, for `skip_brace_block` over
///   `read_source_char`): 64-byte windows (`window_block_body`), bit masks
///   of the stops (and of the newlines, which cut literals and end line
///   comments); the walk goes from window to window
///   while 64 bytes are in hand. `{`, `}`, a `#` not at a line start and a
///   `/` that opens no comment are taken from the masks (`walk_window`), and
///   so are literals and comments that end within the window; one that runs
///   past it is looked for again in a window that begins at it; the rest (a
///   backslash outside them, a directive) goes to `take_stop`. After a stop
///   that the rules took, the walk goes on in the same window as long as the
///   buffer has not been filled since (`InputStream::fills`).
/// - A statement being skipped (`skip_statement` over `next_token`): the
///   same walk with `;` and `{` (`window_statement`); while the conditions
///   are read, with `}` too, which counts the depth down as its token does
///   (`window_tracked_statement`).
/// - A block comment: `scan_comment`, to a `/` after a star; the last byte
///   of the previous fill says whether a star came before a `/` at a fill's
///   first byte.
/// - A line comment: `scan_line_comment`, to its newline; a backslash takes
///   the next byte.
/// - A literal: a few bytes one by one, then `scan_literal`, to its quote or
///   a newline that cuts it; a backslash pair in hand vanishes in place.
/// - A preprocessor line: `scan_directive`, to its newline; a `/` that opens
///   no comment (an include path) is passed over; a backslash, and a `/`
///   before `*` or `/`, go to `read_uncommented_bulk`.
/// `at_line_start` is worked out only where it is needed, from the bytes
/// before a stop (`line_start_after`: indentation keeps it, a newline sets
/// it, anything else clears it). The tokenizer's fast paths over these
/// (`read_plain_token`, `read_flat_list`, `read_plain_run`) are described
/// in tokenizer.h.

/// The same as `read_source_char`.
int read_source_char_bulk(InputStream& in, ReaderState& state);

/// The rest of a block comment whose "/*" has been read; false if the input
/// ends first.
bool skip_comment_bulk(InputStream& in, ReaderState& state) noexcept;

/// The rest of a line comment whose "//" has been read: returns the newline
/// that ends it, or -1.
int skip_line_comment_bulk(InputStream& in, ReaderState& state) noexcept;

/// The same as `read_uncommented`, with comments skipped in bulk.
int read_uncommented_bulk(InputStream& in, ReaderState& state) noexcept;

/// The same as `skip_directive_rest`: the rest of a preprocessor line,
/// through its newline (returned) or -1.
int skip_directive_rest_bulk(InputStream& in, ReaderState& state) noexcept;

/// A preprocessor line whose "#" has been read, through its newline
/// (returned) or -1: dropped, or read by the conditions when they are in use.
int skip_directive_bulk(InputStream& in, ReaderState& state);

/// Reads a brace block whose opening brace has been read, up to its matching
/// closing brace, as the tokenizer counts braces over `read_source_char`.
/// Returns false if the input ends first.
bool skip_brace_block_bulk(InputStream& in, ReaderState& state);

/// Reads source characters up to the first ";" or "{" that `read_source_char`
/// would deliver, and returns it with everything before it consumed; a "{"
/// is returned with its block not yet read. A "}" on the way counts the
/// depth of what was delivered down, as its token would. Returns -1 at end
/// of input.
int skip_to_statement_end_bulk(InputStream& in, ReaderState& state);

/// Whether `byte`, next in the stream, is delivered by `read_source_char` as
/// itself and alone: no backslash, slash or quote, and no "#" that would
/// open a preprocessor line, when `at_line_start` is as given.
inline bool passes_through(unsigned char byte, bool at_line_start) noexcept {
  const std::uint8_t classes = kCharClasses[byte];
  return (classes & kReaderByte) == 0 && ((classes & kHash) == 0 || !at_line_start);
}

/// The same in the current reading state.
inline bool passes_through(unsigned char byte, const ReaderState& state) noexcept {
  return passes_through(byte, state.at_line_start);
}

/// What taking a byte that passes through does to the reading state.
inline void take_plain_byte(unsigned char byte, ReaderState& state) noexcept {
  const std::uint8_t classes = kCharClasses[byte];
  // (The newline told apart first is what this hot path compiles best to.)
  if ((classes & kNewline) != 0) {
    state.at_line_start = true;
  } else {
    state.at_line_start = line_start_after_char(state.at_line_start, classes);
  }
}

/// The next source character, as `read_source_char` gives it: an ordinary
/// byte in hand costs a table lookup, anything else goes to the rules.
inline int next_source_char(InputStream& in, ReaderState& state) {
  const unsigned char* p = in.pos();
  if (p != in.end() && passes_through(*p, state)) {
    in.advance_to(p + 1);
    take_plain_byte(*p, state);
    return *p;
  }
  return read_source_char_bulk(in, state);
}

}  // namespace dclsift
