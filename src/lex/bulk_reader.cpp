#include "lex/bulk_reader.h"

#include <bit>

#include "lex/byte_scan.h"
#include "lex/conditions.h"
#include "lex/directive_text.h"

namespace dclsift {

namespace {

// `at_line_start` after the ordinary bytes [begin, stop) have been taken one
// by one from the value `before`: a newline sets it, indentation keeps it and
// anything else clears it, so only the bytes after the last newline count.
bool line_start_after(const unsigned char* begin, const unsigned char* stop, bool before) noexcept {
  while (stop != begin && is_indentation(stop[-1])) --stop;
  return stop == begin ? before : stop[-1] == '\n';
}

}  // namespace

// The rest of a block comment, up to a "/" right after a star that is not
// the opening one. The star before a "/" may be the last byte of the
// previous fill, which is gone by then; `after_star` remembers it.
//
// The line where it began is needed only if the input ends inside it: it is
// taken before the bytes where it began go.
bool skip_comment_bulk(InputStream& in, ReaderState& state) noexcept {
  const unsigned char* const start = in.pos();
  std::int64_t line = -1;
  bool after_star = false;
  for (;;) {
    const unsigned char* begin = in.pos();
    const unsigned char* end = in.end();
    const unsigned char* slash = scan_comment(begin, end);
    if (slash != end) {
      // The scan stops past `begin` only at a "/" after a star.
      const bool closes = slash != begin || after_star;
      in.advance_to(slash + 1);
      if (closes) return true;
      after_star = false;
      continue;
    }
    if (end != begin) after_star = end[-1] == '*';
    in.advance_to(end);
    if (line < 0) line = in.line_at(start);
    if (!in.fill()) {
      note_unclosed(state, Unclosed::comment, line);
      return false;
    }
  }
}

namespace {

// The rest of a line, up to and including its newline, which is returned
// (or -1 at end of input): the bytes in hand are scanned with `scan`, and
// each byte other than a newline that it stops at is read by `take`, which
// may read on past a newline (a backslash-newline continues the line).
template <auto scan, auto take>
int skip_rest_of_line(InputStream& in, ReaderState& state) noexcept {
  for (;;) {
    const unsigned char* stop = scan(in.pos(), in.end());
    in.advance_to(stop);
    if (stop == in.end()) {
      if (!in.fill()) return -1;
      continue;
    }
    if (*stop == '\n') {
      in.advance_to(stop + 1);
      return '\n';
    }
    const int c = take(in, state);
    if (c == '\n' || c < 0) return c;
  }
}

}  // namespace

// The rest of a line comment: a backslash takes the byte after it away, as
// everywhere in the reader.
int skip_line_comment_bulk(InputStream& in, ReaderState& state) noexcept {
  return skip_rest_of_line<scan_line_comment, read_unescaped>(in, state);
}

int read_uncommented_bulk(InputStream& in, ReaderState& state) noexcept {
  for (;;) {
    const int c = read_unescaped(in, state);
    if (c != '/' || state.literal_quote != 0) return c;
    const int next = in.get();
    if (next == '/') return skip_line_comment_bulk(in, state);
    if (next != '*') {
      in.unget(next);
      return c;
    }
    if (!skip_comment_bulk(in, state)) return -1;
  }
}

// The rest of a preprocessor line whose "#" has been read; backslashes and
// comments on it are read by `read_uncommented_bulk`.
int skip_directive_rest_bulk(InputStream& in, ReaderState& state) noexcept {
  return skip_rest_of_line<scan_directive, read_uncommented_bulk>(in, state);
}

// A preprocessor line whose "#" has been read: read by the conditions or
// the macros, or dropped.
int skip_directive_bulk(InputStream& in, ReaderState& state) {
  return read_directive_line<skip_directive_rest_bulk>(in, state);
}

namespace {

// While the conditions are read, the last of the ordinary bytes [from, to)
// that is not white space is the last character delivered, if there is one.
void note_ordinary(const unsigned char* from, const unsigned char* to,
                   ReaderState& state) noexcept {
  while (to != from) {
    --to;
    if (!is_white_space(*to)) {
      note_delivered(state, *to);
      return;
    }
  }
}

// Where the backslash pair that begins at `backslash` ends, as
// `read_unescaped` drops it: the backslash and the byte after it, or both
// bytes of a CR-LF pair after it. Null when the bytes up to `end` do not
// settle it. The last byte it drops is a newline exactly when the pair
// holds one.
const unsigned char* escape_end(const unsigned char* backslash, const unsigned char* end) noexcept {
  if (end - backslash < 2) return nullptr;
  if (backslash[1] != '\r') return backslash + 2;
  if (end - backslash < 3) return nullptr;
  return backslash[2] == '\n' ? backslash + 3 : backslash + 2;
}

// Drops the backslash pair at `stop` if the bytes in hand hold all of it.
// Returns false when they do not.
bool drop_escape_in_hand(InputStream& in, const unsigned char* stop) noexcept {
  const unsigned char* after = escape_end(stop, in.end());
  if (after == nullptr) return false;
  in.advance_to(after);
  return true;
}

// The end of a literal: it is delivered as "0", and the line of its quote
// is no longer wanted.
int close_literal(InputStream& in, ReaderState& state) noexcept {
  in.clear_line_mark(InputStream::Mark::literal);
  state.literal_quote = 0;
  ++state.literals;
  return '0';
}

// The rest of a literal whose opening quote is in `literal_quote`, up to its
// quote or to a newline that cuts it (left to be read next): returns "0",
// or -1 with the quote left in place. The literals read here are mostly
// long ones: a body's walk passes over those that end within its window.
int skip_literal_bulk(InputStream& in, ReaderState& state) noexcept {
  const int quote = state.literal_quote;
  // The line of the quote is wanted only if the input ends in the literal.
  in.mark_line(InputStream::Mark::literal);
  for (;;) {
    const unsigned char* const end = in.end();
    const unsigned char* const stop = scan_literal(in.pos(), end, quote);
    in.advance_to(stop);
    if (stop == end) {
      if (!in.fill()) {
        note_unclosed(state, Unclosed::literal, in.marked_line(InputStream::Mark::literal));
        return -1;
      }
      continue;
    }
    if (*stop == '\n') return close_literal(in, state);
    if (*stop == quote) {
      in.advance_to(stop + 1);
      return close_literal(in, state);
    }
    if (drop_escape_in_hand(in, stop)) continue;
    const int c = read_unescaped(in, state);
    if (c < 0) {
      note_unclosed(state, Unclosed::literal, in.marked_line(InputStream::Mark::literal));
      return -1;
    }
    if (c == '\n') {
      in.unget(c);
      return close_literal(in, state);
    }
    if (c == quote) return close_literal(in, state);
  }
}

// Takes the ordinary bytes in hand up to the first one that `scan` stops at
// (or to the end of the bytes in hand), with their effect on the state.
template <auto scan>
const unsigned char* take_ordinary_run(InputStream& in, ReaderState& state) noexcept {
  const unsigned char* begin = in.pos();
  const unsigned char* stop = scan(begin, in.end());
  if (stop != begin) state.at_line_start = line_start_after(begin, stop, state.at_line_start);
  in.advance_to(stop);
  return stop;
}

// What `take_stop` gives for a comment or a backslash pair, which yield no
// character at all.
constexpr int kNothing = -2;

// The character that begins at `stop`, where a run ended, as
// `read_source_char` would deliver it: `first`, `second` and a "#" that opens
// nothing are taken as they are; a backslash pair in hand, a quote, a slash
// that opens a comment or stands alone, and a "#" that opens a preprocessor
// line are read by their rules here; anything else (a backslash or a slash at
// the end of the bytes in hand, or any stop while `literal_quote` is set)
// goes to `read_source_char_bulk`. Returns the character, -1 at end of input,
// or kNothing after a block comment or a backslash pair. Kept out of line:
// the block walk, which has everything else inlined, runs tighter without it.
[[gnu::noinline]] int take_stop(InputStream& in, ReaderState& state, const unsigned char* stop,
                                unsigned char first, unsigned char second) {
  const unsigned char c = *stop;
  if (c == first || c == second || (c == '#' && !state.at_line_start)) {
    in.advance_to(stop + 1);
    state.at_line_start = false;
    return c;
  }
  if (c == '\\') {
    // The pair vanishes and leaves the reading state as it was.
    return drop_escape_in_hand(in, stop) ? kNothing : read_source_char_bulk(in, state);
  }
  if (state.literal_quote != 0) return read_source_char_bulk(in, state);
  if (c == '"' || c == '\'') {
    in.advance_to(stop + 1);
    state.at_line_start = false;
    state.literal_quote = c;
    return skip_literal_bulk(in, state);
  }
  if (c == '#') {
    in.advance_to(stop + 1);
    return skip_directive_bulk(in, state);  // at_line_start stays true
  }
  if (c == '/' && stop + 1 != in.end()) {
    const unsigned char next = stop[1];
    if (next == '*') {
      in.advance_to(stop + 2);
      if (skip_comment_bulk(in, state)) return kNothing;
      state.at_line_start = false;
      return -1;
    }
    if (next == '/') {
      in.advance_to(stop + 2);
      const int end = skip_line_comment_bulk(in, state);
      state.at_line_start = end >= 0;
      return end;
    }
    in.advance_to(stop + 1);
    state.at_line_start = false;
    return c;
  }
  return read_source_char_bulk(in, state);
}

// A statement is skipped as `tracked_statement` while the conditions are
// read: they see every "}" that closes nothing.
enum class WindowKind { block_body, statement, tracked_statement };

// What the walk of a statement returns when a directive on the way began
// what the conditions track: it goes on as a tracked statement.
constexpr int kTrackingBegan = -3;
enum class WalkEnd { no_window, window_used, rules, finished };

// The window that a walk works on. After a stop for the rules, the walk
// goes on in the same window if the bytes are still the ones it was made
// from (the buffer has not been filled since) and the read went not past it.
struct HeldWindow {
  const unsigned char* base = nullptr;
  ByteWindow masks;
  std::uint64_t fills = 0;
  bool valid = false;
  // The run of ordinary bytes that the walk is in, which may go on across
  // windows (of the same fill): where it began, and `at_line_start` there.
  // `at_line_start` itself is worked out from it only where it is needed.
  const unsigned char* run_begin = nullptr;
  bool run_line_start = false;
  bool run_open = false;
  // While the conditions are read: the bytes from here to `pos()` are all
  // delivered as they are, and the last of them that is not white space is
  // the last character delivered (if there is one). Always in this fill.
  const unsigned char* note_from = nullptr;
};

// Leaves the open run at `pos()`: puts the `at_line_start` that its bytes
// give into the state.
void close_run(HeldWindow& held, const InputStream& in, ReaderState& state) noexcept {
  if (!held.run_open) return;
  state.at_line_start = line_start_after(held.run_begin, in.pos(), held.run_line_start);
  held.run_open = false;
}

// How the walks make their windows and take the low bits of a mask: through
// the functions that choose the processor's instructions as the program
// runs, or, in code compiled for AVX2, inline with its instructions. An
// AVX2 window is made without its newlines; `newlines` gives them to a
// literal or comment that needs them.
struct PortableWindows : detail::PortableBits {
  template <WindowKind kind>
  static void make(const unsigned char* at, ByteWindow& window) noexcept {
    if constexpr (kind == WindowKind::block_body) {
      window_block_body(at, window);
    } else if constexpr (kind == WindowKind::statement) {
      window_statement(at, window);
    } else {
      window_tracked_statement(at, window);
    }
  }
  static std::uint64_t newlines(const HeldWindow& held) noexcept {
    return held.masks.newlines;  // always made
  }
};

#ifdef DCLSIFT_VECTOR_SCAN
struct Avx2Windows : detail::Avx2Bits {
  template <WindowKind kind>
  [[gnu::target(DCLSIFT_AVX2_TARGET)]] static void make(const unsigned char* at,
                                                        ByteWindow& window) noexcept {
    if constexpr (kind == WindowKind::block_body) {
      window_block_body_stops_avx2(at, window);
    } else if constexpr (kind == WindowKind::statement) {
      window_statement(at, window);
    } else {
      window_tracked_statement(at, window);
    }
  }
  [[gnu::target(DCLSIFT_AVX2_TARGET)]] static std::uint64_t newlines(
      const HeldWindow& held) noexcept {
    return detail::newlines_avx2(held.base);
  }
};
#endif

// Makes the window of the 64 bytes at `at`, all in hand.
template <WindowKind kind, class Windows>
void make_window(const unsigned char* at, HeldWindow& held) noexcept {
  held.base = at;
  Windows::template make<kind>(at, held.masks);
}

// Makes sure that `held` covers `pos()`; false when fewer than 64 bytes are
// in hand there.
template <WindowKind kind, class Windows>
bool hold_window(InputStream& in, HeldWindow& held) {
  const unsigned char* pos = in.pos();
  if (held.valid && held.fills == in.fills() && pos >= held.base && pos < held.base + kWindowSize) {
    return true;
  }
  if (in.end() - pos < kWindowSize) return false;
  held.fills = in.fills();
  held.valid = true;
  make_window<kind, Windows>(pos, held);
  return true;
}

// The first of `candidates` (bit positions in the window) that holds
// `closing` or `cut` and that no backslash pair takes away, or -1 when the
// window does not settle it. The other candidates are passed over.
template <class Windows>
int closing_in_window(const HeldWindow& held, std::uint64_t candidates, unsigned char closing,
                      unsigned char cut) noexcept {
  const unsigned char* base = held.base;
  while (candidates != 0) {
    const int next = std::countr_zero(candidates);
    if (base[next] == closing || base[next] == cut) return next;
    if (base[next] == '\\') {
      const unsigned char* after = escape_end(base + next, base + kWindowSize);
      if (after == nullptr) return -1;
      candidates &= ~Windows::below(static_cast<int>(after - base));
      continue;
    }
    candidates &= candidates - 1;
  }
  return -1;
}

// The position of the last byte of the literal opened at `at`: the quote
// that closes it, or the byte before a newline that cuts it. `newlines` are
// the window's.
template <class Windows>
int literal_end_in_window(const HeldWindow& held, int at, std::uint64_t newlines) noexcept {
  const int end = closing_in_window<Windows>(
      held, (held.masks.stops | newlines) & ~Windows::below(at + 1), held.base[at], '\n');
  return end >= 0 && held.base[end] == '\n' ? end - 1 : end;
}

// The position of the "/" that closes the block comment opened at `at`: the
// first "/" after a star that is not the opening one. -1 when it is not
// within the window.
template <class Windows>
int comment_end_in_window(const HeldWindow& held, int at) noexcept {
  const unsigned char* base = held.base;
  for (std::uint64_t rest = held.masks.stops & ~Windows::below(at + 3); rest != 0;
       rest &= rest - 1) {
    const int next = std::countr_zero(rest);
    if (base[next] == '/' && base[next - 1] == '*') return next;
  }
  return -1;
}

// The position of the newline that ends the line comment opened at `at`.
template <class Windows>
int line_comment_end_in_window(const HeldWindow& held, int at, std::uint64_t newlines) noexcept {
  return closing_in_window<Windows>(held, (held.masks.stops | newlines) & ~Windows::below(at + 2),
                                    '\n', '\n');
}

// Whether the stop at `at` in a window, at `stop`, may open a literal or a
// comment: a quote, or a "/" before "*" or "/" or at the window's end.
bool opens_in_window(const unsigned char* stop, int at) noexcept {
  if (*stop == '"' || *stop == '\'') return true;
  return *stop == '/' && (at + 1 == kWindowSize || stop[1] == '*' || stop[1] == '/');
}

// Whether the character `c`, taken inside a brace block or a statement being
// skipped, ends it. `track` is the depth of braces in a block, and becomes
// the ending byte of a statement.
template <WindowKind kind>
bool finishes(int c, std::int64_t& track) noexcept {
  if constexpr (kind == WindowKind::block_body) {
    if (c == '{') ++track;
    return c == '}' && --track == 0;
  } else {
    if (c != ';' && c != '{') return false;
    track = c;
    return true;
  }
}

// Walks the stops of the window from `pos()` on, in order, and of the windows
// after it while 64 bytes are in hand, taking those that need no rule of
// their own as they are: braces, a ";", a "#" that opens nothing and a "/"
// that opens no comment; literals and comments that end within a window are
// passed over from the masks too. What the walk changes is kept in locals
// and written back where it leaves, and `at_line_start` is settled only
// where the walk leaves the run of windows.
// The walk has finished when a byte that `finishes` the block or statement
// has been taken. Otherwise fewer than 64 bytes are in hand after the
// window, or a stop for the rules (a quote, a backslash, a comment, a
// directive) is at `pos()`, or there is no window at all.
template <WindowKind kind, class Windows>
WalkEnd walk_window(InputStream& in, ReaderState& state, std::int64_t& track, HeldWindow& held,
                    bool noting) {
  if (!hold_window<kind, Windows>(in, held)) {
    close_run(held, in, state);
    return WalkEnd::no_window;
  }
  const unsigned char* const end_in_hand = in.end();
  const unsigned char* run_begin = held.run_open ? held.run_begin : in.pos();
  bool run_line_start = held.run_open ? held.run_line_start : state.at_line_start;
  int from = static_cast<int>(in.pos() - held.base);
  std::int64_t depth = track;
  std::uint64_t literals = 0;
  WalkEnd result = WalkEnd::window_used;
  int left_at = kWindowSize;  // where the walk leaves the window
  for (;;) {
    const unsigned char* const base = held.base;
    std::uint64_t stops = held.masks.stops & ~Windows::below(from);
    const unsigned char* rebase = nullptr;  // where a window is made again
    while (stops != 0) {
      const int at = std::countr_zero(stops);
      const unsigned char* const stop = base + at;
      const unsigned char c = *stop;
      if (c == '{' || c == '}' || c == ';') {
        // Taken as it is: it stays among the bytes after `note_from`, all
        // delivered as they are, where the last of them is found if it
        // matters.
        run_begin = stop + 1;
        run_line_start = false;
        if constexpr (kind == WindowKind::tracked_statement) {
          if (c == '}') --state.outer_depth;  // as its token counts it
        }
        if (finishes<kind>(c, depth)) {
          result = WalkEnd::finished;
          left_at = at + 1;
          break;
        }
        stops &= stops - 1;
        continue;
      }
      if (c == '#') {
        if (line_start_after(run_begin, stop, run_line_start)) {
          result = WalkEnd::rules;  // a directive
          left_at = at;
          break;
        }
        run_begin = stop + 1;
        run_line_start = false;
        stops &= stops - 1;
        continue;
      }
      // A literal or comment that ends within the window is passed over
      // here.
      int end = -1;
      bool line_start = false;
      if (state.literal_quote == 0 && c != '\\' && at + 1 < kWindowSize) {
        if (c != '/') {
          end = literal_end_in_window<Windows>(held, at, Windows::newlines(held));
          literals += end >= 0 ? 1 : 0;
        } else if (stop[1] == '*') {
          end = comment_end_in_window<Windows>(held, at);
          line_start = line_start_after(run_begin, stop, run_line_start);
        } else if (stop[1] == '/') {
          end = line_comment_end_in_window<Windows>(held, at, Windows::newlines(held));
          line_start = true;  // the newline that ends it is delivered
        } else {
          // A "/" that opens no comment is taken as it is.
          run_begin = stop + 1;
          run_line_start = false;
          stops &= stops - 1;
          continue;
        }
      }
      if (end >= 0) {
        if (noting) {
          // A literal is delivered as "0"; a comment delivers nothing, so
          // what came before it may be the last character.
          if (c != '/') {
            note_delivered(state, '0');
          } else {
            note_ordinary(held.note_from, stop, state);
          }
          held.note_from = base + end + 1;
        }
        run_begin = base + end + 1;
        run_line_start = line_start;
        stops &= ~Windows::below(end + 1);
        continue;
      }
      left_at = at;
      // A literal or comment that opens here and does not end within the
      // window may end within a window that begins at it; anything else
      // goes to the rules.
      if (state.literal_quote != 0 || stop == base || !opens_in_window(stop, at)) {
        result = WalkEnd::rules;
      } else {
        rebase = stop;
      }
      break;
    }
    if (result != WalkEnd::window_used) break;
    const unsigned char* const next = rebase != nullptr ? rebase : base + kWindowSize;
    if (end_in_hand - next < kWindowSize) {
      // The rest is read run by run, or by the rules when a literal or a
      // comment is at hand.
      if (rebase != nullptr) result = WalkEnd::rules;
      left_at = static_cast<int>(next - base);
      break;
    }
    make_window<kind, Windows>(next, held);
    from = 0;
    left_at = kWindowSize;
  }
  track = depth;
  state.literals += literals;
  in.advance_to(held.base + left_at);
  if (result == WalkEnd::finished) {
    state.at_line_start = false;
    held.run_open = false;
  } else if (result == WalkEnd::rules) {
    state.at_line_start = line_start_after(run_begin, held.base + left_at, run_line_start);
    held.run_open = false;
  } else {
    // The run goes on where the walk is taken up again.
    held.run_begin = run_begin;
    held.run_line_start = run_line_start;
    held.run_open = true;
  }
  return result;
}

}  // namespace

int read_source_char_bulk(InputStream& in, ReaderState& state) {
  int c = read_uncommented_bulk(in, state);
  if (state.at_line_start && c == '#') {
    c = skip_directive_bulk(in, state);
    if (c < 0) return -1;
  }
  state.at_line_start = line_start_after_char(state.at_line_start, char_class(c));
  if (c != '\'' && c != '"') return c;
  state.literal_quote = c;
  return skip_literal_bulk(in, state);
}

namespace {

// Reads a brace block (whose opening brace has been read) or a statement up
// to the byte that `finishes` it, window by window where 64 bytes are in hand
// and run by run elsewhere. Returns `track` then, or -1 at end of input.
template <WindowKind kind, class Windows>
std::int64_t read_until_finished(InputStream& in, ReaderState& state, std::int64_t track) {
  constexpr auto scan = kind == WindowKind::block_body  ? scan_block_body
                        : kind == WindowKind::statement ? scan_statement
                                                        : scan_tracked_statement;
  constexpr unsigned char first = kind == WindowKind::block_body ? '{' : ';';
  constexpr unsigned char second = kind == WindowKind::block_body ? '}' : '{';
  // A statement is skipped untracked only while the conditions track
  // nothing, and they note nothing without tracking.
  bool noting = kind != WindowKind::statement && notes_delivered(state);
  HeldWindow held;
  held.note_from = in.pos();
  for (;;) {
    const WalkEnd walk = walk_window<kind, Windows>(in, state, track, held, noting);
    if (walk == WalkEnd::finished) return track;
    if (walk == WalkEnd::window_used) continue;
    const unsigned char* stop = in.pos();
    if (walk == WalkEnd::no_window) {
      stop = take_ordinary_run<scan>(in, state);
      if (stop == in.end()) {
        if (noting) note_ordinary(held.note_from, stop, state);  // before the bytes go
        if (in.fill()) {
          held.note_from = in.pos();
          continue;
        }
        state.at_line_start = false;
        return -1;
      }
    }
    // A directive read by the rules sees the depth of the block so far and
    // the last character delivered.
    if constexpr (kind == WindowKind::block_body) state.block_depth = track;
    if (noting) note_ordinary(held.note_from, stop, state);
    const int c = take_stop(in, state, stop, first, second);
    held.note_from = in.pos();
    if (c == '\n' && state.conditions != nullptr) {
      // A directive (which ends with its newline) may have opened or closed
      // a group: from there on a statement is skipped as tracked.
      if constexpr (kind == WindowKind::statement) {
        if (tracks_delivered(state)) return kTrackingBegan;
      } else {
        noting = notes_delivered(state);
      }
    }
    if (c == kNothing) continue;
    if (c < 0) return -1;
    if constexpr (kind == WindowKind::tracked_statement) {
      if (c == '}') --state.outer_depth;
    }
    if (noting && !is_white_space(c)) note_delivered(state, c);
    if (finishes<kind>(c, track)) return track;
  }
}

#ifdef DCLSIFT_VECTOR_SCAN
// The block walk compiled for AVX2, with everything it calls in this file
// inlined into it, so that its windows are made in place.
[[gnu::target(DCLSIFT_AVX2_TARGET), gnu::flatten]] bool skip_brace_block_avx2(InputStream& in,
                                                                              ReaderState& state) {
  return read_until_finished<WindowKind::block_body, Avx2Windows>(in, state, 1) == 0;
}
#endif

}  // namespace

bool skip_brace_block_bulk(InputStream& in, ReaderState& state) {
  bool closed = false;
#ifdef DCLSIFT_VECTOR_SCAN
  if (byte_scan_has_avx2()) {
    closed = skip_brace_block_avx2(in, state);
  } else {
    closed = read_until_finished<WindowKind::block_body, PortableWindows>(in, state, 1) == 0;
  }
#else
  closed = read_until_finished<WindowKind::block_body, PortableWindows>(in, state, 1) == 0;
#endif
  state.block_depth = 0;
  return closed;
}

int skip_to_statement_end_bulk(InputStream& in, ReaderState& state) {
  if (!tracks_delivered(state)) {
    const std::int64_t end =
        read_until_finished<WindowKind::statement, PortableWindows>(in, state, 0);
    if (end != kTrackingBegan) return static_cast<int>(end);
  }
  return static_cast<int>(
      read_until_finished<WindowKind::tracked_statement, PortableWindows>(in, state, 0));
}

}  // namespace dclsift
