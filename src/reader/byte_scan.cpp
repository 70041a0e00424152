#include "reader/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#if defined(__SSE2__) && !defined(DCLSIFT_SCALAR)
#define DCLSIFT_VECTOR_SCAN 1
#include <immintrin.h>
#endif

namespace dclsift {

namespace {

// The bytes that a scan stops at.
template <unsigned char... Bytes>
struct AnyOf {
  static constexpr bool test(unsigned char b) noexcept { return ((b == Bytes) || ...); }
};

using BlockBody = AnyOf<'{', '}', '\'', '"', '/', '\\', '#'>;
using Statement = AnyOf<';', '{', '\'', '"', '/', '\\', '#'>;
using Comment = AnyOf<'/'>;
using StringLiteral = AnyOf<'"', '\\'>;
using CharLiteral = AnyOf<'\'', '\\'>;
using LineComment = AnyOf<'\n', '\\'>;
using Directive = AnyOf<'\n', '\\', '/'>;

// One byte at a time: the reference form, and the tail of the vector forms.
template <class Set>
const unsigned char* scan_plain(const unsigned char* p, const unsigned char* end,
                                std::int64_t* newlines) noexcept {
  std::int64_t lines = 0;
  for (; p < end && !Set::test(*p); ++p) lines += *p == '\n';
  if (newlines != nullptr) *newlines += lines;
  return p;
}

#ifdef DCLSIFT_VECTOR_SCAN

// A mask of the lanes of `v` that hold one of `Bytes`.
template <unsigned char... Bytes>
__m128i match_lanes(AnyOf<Bytes...>, __m128i v) noexcept {
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Bytes))))), ...);
  return hits;
}

// The sum of the sixteen byte counters in `counts`.
std::int64_t sum_lanes(__m128i counts) noexcept {
  const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}

// Sixteen bytes at a time. Newlines are counted in byte lanes, which are
// added up before they can overflow (every 255 blocks) and at the stop.
template <class Set>
const unsigned char* scan_sse2(const unsigned char* p, const unsigned char* end,
                               std::int64_t* newlines) noexcept {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i lane_index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  std::int64_t lines = 0;
  while (end - p >= 16) {
    const std::ptrdiff_t blocks = std::min<std::ptrdiff_t>((end - p) / 16, 255);
    const unsigned char* batch_end = p + blocks * 16;
    __m128i counts = _mm_setzero_si128();
    for (; p != batch_end; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const auto hits = static_cast<unsigned>(_mm_movemask_epi8(match_lanes(Set{}, v)));
      if (newlines != nullptr && hits == 0) {
        counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, newline));
        continue;
      }
      if (hits == 0) continue;
      const int stop = std::countr_zero(hits);
      if (newlines != nullptr) {
        // The newlines in the lanes before the stop.
        const __m128i before = _mm_cmplt_epi8(lane_index, _mm_set1_epi8(static_cast<char>(stop)));
        counts = _mm_sub_epi8(counts, _mm_and_si128(before, _mm_cmpeq_epi8(v, newline)));
        *newlines += lines + sum_lanes(counts);
      }
      return p + stop;
    }
    lines += sum_lanes(counts);
  }
  if (newlines != nullptr) *newlines += lines;
  return scan_plain<Set>(p, end, newlines);
}

template <class Set>
const unsigned char* scan(const unsigned char* p, const unsigned char* end,
                          std::int64_t* newlines) noexcept {
  return scan_sse2<Set>(p, end, newlines);
}

#else

template <class Set>
const unsigned char* scan(const unsigned char* p, const unsigned char* end,
                          std::int64_t* newlines) noexcept {
  return scan_plain<Set>(p, end, newlines);
}

#endif

}  // namespace

const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end,
                                     std::int64_t& newlines) noexcept {
  return scan<BlockBody>(p, end, &newlines);
}

const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end,
                                    std::int64_t& newlines) noexcept {
  return scan<Statement>(p, end, &newlines);
}

const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end,
                                  std::int64_t& newlines) noexcept {
  return scan<Comment>(p, end, &newlines);
}

const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end, int quote,
                                  std::int64_t& newlines) noexcept {
  return quote == '"' ? scan<StringLiteral>(p, end, &newlines)
                      : scan<CharLiteral>(p, end, &newlines);
}

const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept {
  return scan<LineComment>(p, end, nullptr);
}

const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept {
  return scan<Directive>(p, end, nullptr);
}

const char* byte_scan_kind() noexcept {
#ifdef DCLSIFT_VECTOR_SCAN
  return "sse2";
#else
  return "scalar";
#endif
}

namespace scalar {

const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end,
                                     std::int64_t& newlines) noexcept {
  return scan_plain<BlockBody>(p, end, &newlines);
}

const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end,
                                    std::int64_t& newlines) noexcept {
  return scan_plain<Statement>(p, end, &newlines);
}

const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end,
                                  std::int64_t& newlines) noexcept {
  return scan_plain<Comment>(p, end, &newlines);
}

const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end, int quote,
                                  std::int64_t& newlines) noexcept {
  return quote == '"' ? scan_plain<StringLiteral>(p, end, &newlines)
                      : scan_plain<CharLiteral>(p, end, &newlines);
}

const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_plain<LineComment>(p, end, nullptr);
}

const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_plain<Directive>(p, end, nullptr);
}

}  // namespace scalar

}  // namespace dclsift
