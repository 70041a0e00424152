#pragma once

#include <array>
#include <cstdint>
#include <vector>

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
