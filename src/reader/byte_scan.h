#pragma once

#include <cstdint>

namespace dclsift {

/// Bulk scans over bytes in hand. Each returns the first byte in [p, end)
/// that the scan stops at, or `end` when there is none; the scans that take
/// `newlines` add to it the number of newline bytes before that point. They
/// read nothing outside [p, end).
///
/// The vector forms (SSE2 on x86-64, or AVX2 where the processor has it) and
/// the plain byte-at-a-time forms in `scalar` give the same results; a build
/// with DCLSIFT_SCALAR uses the plain forms only.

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
