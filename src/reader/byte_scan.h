#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "reader/char_class.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && !defined(DCLSIFT_SCALAR)
#define DCLSIFT_VECTOR_SCAN 1
#include <emmintrin.h>
#endif

namespace dclsift {

/// A window of 64 bytes in hand, as bit masks (bit i for the byte at i): the
/// bytes that a scan stops at, and the newlines; and how many newlines there
/// are, counted where the processor has an instruction for it.
struct ByteWindow {
  std::uint64_t stops = 0;
  std::uint64_t newlines = 0;
  int newline_count = 0;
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

/// The window of the 64 bytes at `p`, all in hand, with the stops of a brace
/// block's body ("{", "}", a quote, "/", backslash, "#"), or of a statement
/// being skipped (";", "{", a quote, "/", backslash, "#").
void window_block_body(const unsigned char* p, ByteWindow& window) noexcept;
void window_statement(const unsigned char* p, ByteWindow& window) noexcept;

/// Bulk scans over bytes in hand. Each returns the first byte in [p, end)
/// that the scan stops at, or `end` when there is none; the scans that take
/// `newlines` add to it the number of newline bytes before that point. They
/// read nothing outside [p, end).
///
/// The vector forms (SSE2 on x86-64, or AVX2 where the processor has it,
/// chosen when the program runs) and the plain byte-at-a-time forms in
/// `scalar` give the same results; a build with DCLSIFT_SCALAR, and a build
/// for any other processor, uses the plain forms only.

/// Inside a brace block: "{", "}", a quote, "/", backslash or "#".
const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end,
                                     std::int64_t& newlines) noexcept;

/// Skipping a statement: ";", "{", a quote, "/", backslash or "#".
const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end,
                                    std::int64_t& newlines) noexcept;

/// Inside a block comment: "/", which ends it after a star.
const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end,
                                  std::int64_t& newlines) noexcept;

/// Inside a literal opened by `quote` (an apostrophe or a double quote): that
/// quote or a backslash.
const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end, int quote,
                                  std::int64_t& newlines) noexcept;

/// Inside a line comment: a newline or a backslash.
const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept;

/// On a preprocessor line: a newline, a backslash or "/".
const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept;

namespace scalar {
const unsigned char* scan_name(const unsigned char* p, const unsigned char* end) noexcept;
}  // namespace scalar

namespace detail {

/// The bytes of a name, one at a time.
inline const unsigned char* scan_name_plain(const unsigned char* p,
                                            const unsigned char* end) noexcept {
  while (p != end && (kCharClasses[*p] & kIdentifier) != 0) ++p;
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

/// Which vector instructions the scans use in this process: "avx2", "sse2"
/// or "scalar".
const char* byte_scan_kind() noexcept;

/// One way of making windows, with every set of stops that the scans use
/// (block body, statement, comment, string, character literal, line
/// comment, directive, in this order).
struct WindowForm {
  const char* name;
  std::array<void (*)(const unsigned char*, ByteWindow&), 7> sets;
};

/// Every way of making windows that this build has and this processor can
/// run, the plain one first: the tests hold each to the plain one, whichever
/// the process would choose.
std::vector<WindowForm> window_forms();

namespace scalar {

const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end,
                                     std::int64_t& newlines) noexcept;
const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end,
                                    std::int64_t& newlines) noexcept;
const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end,
                                  std::int64_t& newlines) noexcept;
const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end, int quote,
                                  std::int64_t& newlines) noexcept;
const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept;
const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept;

}  // namespace scalar

}  // namespace dclsift
