#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/char_class.h"

// The scans use SSE2, which every x86-64 processor has, or AVX2 where the
// processor has it (asked once, at start-up); any other processor, and a
// build with DCLSIFT_SCALAR (the `scalar` preset), uses the plain
// byte-at-a-time forms of `dclsift::scalar`; a build with
// DCLSIFT_FORCE_SSE2 (the `sse2` preset) uses the SSE2 forms on an AVX2
// machine. An AVX2 window of three stop bytes or more finds its stops with
// one table lookup on each byte's low four bits where the stops and the
// newline differ there; one of one or two stops compares each byte with
// them. Code compiled for AVX2 also uses BMI1 and BMI2, which came with it:
// low masks in one instruction (`Avx2Bits::below`) and counts of bits with
// POPCNT. The brace-block walk has a build of its own for AVX2
// (`skip_brace_block_avx2`), with its windows made in place.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && !defined(DCLSIFT_SCALAR)
#define DCLSIFT_VECTOR_SCAN 1
#include <immintrin.h>
// What code compiled for AVX2 may use: every processor with AVX2 has POPCNT,
// and BMI1 and BMI2 came with it (the program asks for all of them).
#define DCLSIFT_AVX2_TARGET "avx2,popcnt,bmi,bmi2"
#endif

namespace dclsift {

/// A window of 64 bytes in hand, as bit masks (bit i for the byte at i): the
/// bytes that a scan stops at, and the newlines.
struct ByteWindow {
  std::uint64_t stops = 0;
  std::uint64_t newlines = 0;
};

inline constexpr int kWindowSize = 64;

/// The number of bits set in `bits`, without a call where the processor has
/// no instruction for it.
constexpr int count_bits(std::uint64_t bits) noexcept {
#ifdef __POPCNT__
  return __builtin_popcountll(bits);
#else
  bits -= (bits >> 1) & 0x5555555555555555u;
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((bits * 0x0101010101010101u) >> 56);
#endif
}

/// The bits below bit `n`, for n from 0 to 64.
constexpr std::uint64_t low_bits(int n) noexcept {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

namespace detail {

// The bytes that a scan stops at.
template <unsigned char... Bytes>
struct AnyOf {
  static constexpr bool test(unsigned char b) noexcept { return ((b == Bytes) || ...); }
  static constexpr std::size_t size = sizeof...(Bytes);
};

/// The bytes of the reader's own rules wherever code is read (the quotes of
/// literals, the slash of comments, the backslash of pairs and the "#" of
/// directives: the bytes of `kReaderByte` and `kHash`), after `Others`.
template <unsigned char... Others>
using WithReaderBytes = AnyOf<Others..., '\'', '"', '/', '\\', '#'>;

/// Whether `Set` holds the bytes of the reader's rules as the character
/// classes tell them, and no other.
template <class Set>
constexpr bool is_reader_bytes() noexcept {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (Set::test(byte) != ((kCharClasses[byte] & (kReaderByte | kHash)) != 0)) return false;
  }
  return true;
}

using BlockBody = WithReaderBytes<'{', '}'>;
using Statement = WithReaderBytes<';', '{'>;
using TrackedStatement = WithReaderBytes<';', '{', '}'>;
static_assert(is_reader_bytes<WithReaderBytes<>>());
using Comment = AnyOf<'/'>;
using StringLiteral = AnyOf<'"', '\\', '\n'>;
using CharLiteral = AnyOf<'\'', '\\', '\n'>;
using LineComment = AnyOf<'\n', '\\'>;
using Directive = AnyOf<'\n', '\\', '/'>;
using PassedOver = AnyOf<'#', '\\', '/'>;

#ifdef DCLSIFT_VECTOR_SCAN

// Thirty-two lanes at a time, where the processor has AVX2.
template <unsigned char... Bytes>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i match_lanes_avx2(AnyOf<Bytes...>,
                                                                            __m256i v) noexcept {
  __m256i hits = _mm256_setzero_si256();
  ((hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(Bytes))))),
   ...);
  return hits;
}

// Whether the bytes of `Set` and the newline differ in their low four bits,
// so that one table lookup by those bits tells each of them apart.
template <unsigned char... Bytes>
constexpr bool has_distinct_low_nibbles(AnyOf<Bytes...>) noexcept {
  constexpr unsigned char all[] = {Bytes..., '\n'};
  unsigned seen = 0;
  for (const unsigned char b : all) {
    if (b >= 0x80 || (seen & (1u << (b & 15))) != 0) return false;
    seen |= 1u << (b & 15);
  }
  return true;
}

// The table for that lookup: at each low nibble, the byte of the set (or the
// newline, `with_newline`) that has it, or a byte with some other low
// nibble, which no byte that is looked up there can equal.
template <bool with_newline, unsigned char... Bytes>
constexpr std::array<char, 16> low_nibble_table(AnyOf<Bytes...>) noexcept {
  std::array<char, 16> table{};
  for (int i = 0; i < 16; ++i) table[static_cast<std::size_t>(i)] = static_cast<char>(i ^ 1);
  for (const unsigned char b : {Bytes...}) table[b & 15u] = static_cast<char>(b);
  if (with_newline) table['\n' & 15u] = '\n';
  return table;
}

// The lanes of `v` that hold a byte of `Set` (or a newline, `with_newline`):
// the table lookup gives each lane the one such byte that it could be, and
// the lane holds it or not. A lane of 0x80 or more looks up 0, which it is
// not.
template <class Set, bool with_newline = true>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i set_or_newline_lanes(
    __m256i v) noexcept {
  static constexpr std::array<char, 16> t = low_nibble_table<with_newline>(Set{});
  const __m256i table =
      _mm256_setr_epi8(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11],
                       t[12], t[13], t[14], t[15], t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7],
                       t[8], t[9], t[10], t[11], t[12], t[13], t[14], t[15]);
  return _mm256_cmpeq_epi8(v, _mm256_shuffle_epi8(table, v));
}

// The stops of 32 bytes, and their newlines.
template <class Set>
[[gnu::target("avx2"), gnu::always_inline]] inline void half_window_avx2(__m256i v, unsigned& stops,
                                                                         unsigned& lines) noexcept {
  const __m256i newline = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
  lines = static_cast<unsigned>(_mm256_movemask_epi8(newline));
  // One lookup pays where it stands for three comparisons or more.
  if constexpr (Set::size >= 3 && has_distinct_low_nibbles(Set{})) {
    stops = static_cast<unsigned>(_mm256_movemask_epi8(set_or_newline_lanes<Set>(v)));
    if constexpr (!Set::test('\n')) stops &= ~lines;
  } else {
    stops = static_cast<unsigned>(_mm256_movemask_epi8(match_lanes_avx2(Set{}, v)));
  }
}

template <class Set>
[[gnu::target(DCLSIFT_AVX2_TARGET), gnu::always_inline]] inline void window_avx2_inline(
    const unsigned char* p, ByteWindow& window) noexcept {
  unsigned stops_low = 0;
  unsigned stops_high = 0;
  unsigned lines_low = 0;
  unsigned lines_high = 0;
  half_window_avx2<Set>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), stops_low,
                        lines_low);
  half_window_avx2<Set>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), stops_high,
                        lines_high);
  window = {stops_low | std::uint64_t{stops_high} << 32,
            lines_low | std::uint64_t{lines_high} << 32};
}

// The stops of 64 bytes without their newlines; a literal or comment that
// needs the newlines asks `newlines_avx2`.
template <class Set>
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned half_window_stops_avx2(
    __m256i v) noexcept {
  static_assert(!Set::test('\n'));
  if constexpr (Set::size >= 3 && has_distinct_low_nibbles(Set{})) {
    return static_cast<unsigned>(_mm256_movemask_epi8(set_or_newline_lanes<Set, false>(v)));
  } else {
    return static_cast<unsigned>(_mm256_movemask_epi8(match_lanes_avx2(Set{}, v)));
  }
}

template <class Set>
[[gnu::target(DCLSIFT_AVX2_TARGET), gnu::always_inline]] inline void window_stops_avx2_inline(
    const unsigned char* p, ByteWindow& window) noexcept {
  const unsigned low =
      half_window_stops_avx2<Set>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  const unsigned high =
      half_window_stops_avx2<Set>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)));
  window = {low | std::uint64_t{high} << 32, 0};
}

// The newlines of the 64 bytes at `p`.
[[gnu::target(DCLSIFT_AVX2_TARGET), gnu::always_inline]] inline std::uint64_t newlines_avx2(
    const unsigned char* p) noexcept {
  const __m256i newline = _mm256_set1_epi8('\n');
  const auto low = static_cast<unsigned>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), newline)));
  const auto high = static_cast<unsigned>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), newline)));
  return low | std::uint64_t{high} << 32;
}

// Low masks for code compiled for AVX2: BZHI, which keeps every bit for n of
// 64 or more.
struct Avx2Bits {
  [[gnu::target("bmi2")]] static std::uint64_t below(int n) noexcept {
    return _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(n));
  }
};

#endif

// The same for code that runs anywhere.
struct PortableBits {
  static std::uint64_t below(int n) noexcept { return low_bits(n); }
};

}  // namespace detail

#ifdef DCLSIFT_VECTOR_SCAN
/// Whether the processor has AVX2 (asked once, when the program starts).
bool byte_scan_has_avx2() noexcept;

/// `window_block_body` for code compiled for AVX2, which may inline it,
/// without the newlines (`newlines` is 0).
[[gnu::target(DCLSIFT_AVX2_TARGET), gnu::always_inline]] inline void window_block_body_stops_avx2(
    const unsigned char* p, ByteWindow& window) noexcept {
  detail::window_stops_avx2_inline<detail::BlockBody>(p, window);
}
#endif

/// The window of the 64 bytes at `p`, all in hand, with the stops of a brace
/// block's body ("{", "}", a quote, "/", backslash, "#"), of a statement
/// being skipped (";", "{", a quote, "/", backslash, "#"), or of one skipped
/// while the conditions are read, which see every "}" (the same and "}").
void window_block_body(const unsigned char* p, ByteWindow& window) noexcept;
void window_statement(const unsigned char* p, ByteWindow& window) noexcept;
void window_tracked_statement(const unsigned char* p, ByteWindow& window) noexcept;

/// Bulk scans over bytes in hand. Each returns the first byte in [p, end)
/// that the scan stops at, or `end` when there is none. They read nothing
/// outside [p, end).
///
/// The vector forms (SSE2 on x86-64, or AVX2 where the processor has it,
/// chosen when the program runs) and the plain byte-at-a-time forms in
/// `scalar` give the same results; a build with DCLSIFT_SCALAR, and a build
/// for any other processor, uses the plain forms only.

/// Inside a brace block: "{", "}", a quote, "/", backslash or "#".
const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end) noexcept;

/// Skipping a statement: ";", "{", a quote, "/", backslash or "#"; and the
/// same and "}" while the conditions are read.
const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end) noexcept;
const unsigned char* scan_tracked_statement(const unsigned char* p,
                                            const unsigned char* end) noexcept;

/// Inside a block comment: a "/" right after a star, which ends it, or a
/// "/" at `p` itself, whose star (if any) came before `p`; any other "/" is
/// passed over.
const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end) noexcept;

/// Inside a literal opened by `quote` (an apostrophe or a double quote): that
/// quote, a backslash or a newline (which ends the literal).
const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end,
                                  int quote) noexcept;

/// Inside a line comment: a newline or a backslash.
const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept;

/// On a preprocessor line: a newline, a backslash or a "/" that may open a
/// comment (a star or a slash follows it, or it is the last byte in hand);
/// any other "/", as in an include path, is passed over.
const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept;

/// In a group passed over: a "#", a backslash or a "/" that may open a
/// comment, as `scan_directive` takes it, across lines.
const unsigned char* scan_passed_over(const unsigned char* p, const unsigned char* end) noexcept;

/// In a flat list of names and single characters: the first byte from `p`
/// on that is no name's, no space, tab or newline, and no "*", "," or ".";
/// `end` when there is none. `digit_first` is set when a name before that
/// byte begins with a digit (the byte before `p` counts as no name's); it is
/// left as it is otherwise. 32 or 16 bytes at a time where the processor
/// allows.
using FlatListScan = const unsigned char* (*)(const unsigned char* p, const unsigned char* end,
                                              bool& digit_first) noexcept;
/// The scan for this processor.
const unsigned char* scan_flat_list(const unsigned char* p, const unsigned char* end,
                                    bool& digit_first) noexcept;
/// Every form of the scan that this build has and this processor can run,
/// the plain one first, for the tests.
std::vector<FlatListScan> flat_list_scans();

/// Counts how many newlines the bytes from `p` to `end` hold, where all the
/// bytes from `lo` to `hi` (around them) may be read: 32 or 16 bytes at a
/// time, as the processor allows, and a short run in one window that
/// reaches past it. Line numbers are counted so, from the positions that the
/// reading reaches.
using NewlineCounter = std::size_t (*)(const unsigned char* p, const unsigned char* end,
                                       const unsigned char* lo, const unsigned char* hi) noexcept;
/// The counter for this processor.
NewlineCounter newline_counter() noexcept;
/// Every counter that this build has and this processor can run, the plain
/// one first, for the tests.
std::vector<NewlineCounter> newline_counters();

namespace scalar {
const unsigned char* scan_name(const unsigned char* p, const unsigned char* end) noexcept;
const unsigned char* scan_white_space(const unsigned char* p, const unsigned char* end,
                                      const unsigned char*& last_break) noexcept;
const unsigned char* scan_flat_list(const unsigned char* p, const unsigned char* end,
                                    bool& digit_first) noexcept;
std::size_t count_newlines(const unsigned char* p, const unsigned char* end,
                           const unsigned char* lo, const unsigned char* hi) noexcept;
}  // namespace scalar

namespace detail {

/// The bytes of a name, one at a time.
inline const unsigned char* scan_name_plain(const unsigned char* p,
                                            const unsigned char* end) noexcept {
  while (p != end && (kCharClasses[*p] & kIdentifier) != 0) ++p;
  return p;
}

/// The bytes of white space, one at a time.
inline const unsigned char* scan_white_space_plain(const unsigned char* p, const unsigned char* end,
                                                   const unsigned char*& last_break) noexcept {
  for (; p != end && (kCharClasses[*p] & kWhiteSpace) != 0; ++p) {
    if ((kCharClasses[*p] & kIndentation) == 0) last_break = p;
  }
  return p;
}

#ifdef DCLSIFT_VECTOR_SCAN

/// The lanes of `v` that hold a byte from `low` to `low + count - 1`: the
/// bytes are moved so that the range begins at the lowest signed value, where
/// one signed comparison finds it.
inline __m128i in_range(__m128i v, char low, char count) noexcept {
  const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low - 128)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
}

/// The lanes of `v` that continue a name.
inline __m128i name_lanes(__m128i v) noexcept {
  const __m128i letters = in_range(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 26);
  const __m128i digits = in_range(v, '0', 10);
  const __m128i marks =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8('$')));
  const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());  // 0x80 to 0xFF
  return _mm_or_si128(_mm_or_si128(letters, digits), _mm_or_si128(marks, high));
}

#endif

}  // namespace detail

/// In a name: the first byte that does not continue it (anything but an
/// ASCII letter or digit, "_", "$" or a byte from 0x80 to 0xFF). Sixteen
/// bytes at a time where they are in hand (most names end in the first
/// sixteen), else one at a time as in `scalar::scan_name`.
inline const unsigned char* scan_name(const unsigned char* p, const unsigned char* end) noexcept {
#ifdef DCLSIFT_VECTOR_SCAN
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto others = ~static_cast<unsigned>(_mm_movemask_epi8(detail::name_lanes(v))) & 0xFFFFu;
    if (others != 0) return p + std::countr_zero(others);
  }
#endif
  return detail::scan_name_plain(p, end);
}

/// In white space: the first byte that is none (a space, tab, newline,
/// vertical tab, form feed or carriage return); `last_break` is set to the
/// last byte before it that is no indentation (a newline or a carriage
/// return), and left as it is when there is none. Sixteen bytes at a time
/// where they are in hand, else one at a time as in
/// `scalar::scan_white_space`.
inline const unsigned char* scan_white_space(const unsigned char* p, const unsigned char* end,
                                             const unsigned char*& last_break) noexcept {
#ifdef DCLSIFT_VECTOR_SCAN
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i newline = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    const __m128i breaks = _mm_or_si128(newline, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    const __m128i white =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), detail::in_range(v, '\t', 5));
    const auto others = ~static_cast<unsigned>(_mm_movemask_epi8(white)) & 0xFFFFu;
    // The lanes of the run: those before the first other byte.
    const unsigned run = others == 0 ? 0xFFFFu : (others & (0u - others)) - 1;
    const unsigned in_run = static_cast<unsigned>(_mm_movemask_epi8(breaks)) & run;
    if (in_run != 0) last_break = p + (31 - std::countl_zero(in_run));
    if (others != 0) return p + std::countr_zero(others);
  }
#endif
  return detail::scan_white_space_plain(p, end, last_break);
}

/// Which vector instructions the scans use in this process: "avx2", "sse2"
/// or "scalar".
const char* byte_scan_kind() noexcept;

/// One way of making windows, with every set of stops that the scans use
/// (block body, statement, comment, string, character literal, line
/// comment, directive, tracked statement, in this order).
struct WindowForm {
  const char* name;
  std::array<void (*)(const unsigned char*, ByteWindow&), 8> sets;
};

/// Every way of making windows that this build has and this processor can
/// run, the plain one first: the tests hold each to the plain one, whichever
/// the process would choose.
std::vector<WindowForm> window_forms();

namespace scalar {

const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end) noexcept;
const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end) noexcept;
const unsigned char* scan_tracked_statement(const unsigned char* p,
                                            const unsigned char* end) noexcept;
const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end) noexcept;
const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end,
                                  int quote) noexcept;
const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept;
const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept;
const unsigned char* scan_passed_over(const unsigned char* p, const unsigned char* end) noexcept;

}  // namespace scalar

}  // namespace dclsift
