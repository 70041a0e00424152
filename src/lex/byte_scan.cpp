#include "lex/byte_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace dclsift {

namespace {

using namespace detail;

// What a scan stops at: the bytes of `Filter::Set` for which
// `Filter::keeps(stop, from, end)` holds, the scan having begun at `from`.

// Every byte of `StopSet`.
template <class StopSet>
struct AllStops {
  using Set = StopSet;
  static bool keeps(const unsigned char*, const unsigned char*, const unsigned char*) noexcept {
    return true;
  }
};

// Whether a "/" at `slash` on a preprocessor line may open a comment: a
// star or a slash follows it, or nothing does in hand.
bool may_open_comment(const unsigned char* slash, const unsigned char* end) noexcept {
  return slash + 1 == end || slash[1] == '*' || slash[1] == '/';
}

// On a preprocessor line: a "/" that opens no comment (as in an include
// path) is passed over.
struct DirectiveStops {
  using Set = Directive;
  static bool keeps(const unsigned char* stop, const unsigned char*,
                    const unsigned char* end) noexcept {
    return *stop != '/' || may_open_comment(stop, end);
  }
};

// In a group passed over: the same "/" as on a preprocessor line.
struct PassedOverStops {
  using Set = PassedOver;
  static bool keeps(const unsigned char* stop, const unsigned char*,
                    const unsigned char* end) noexcept {
    return *stop != '/' || may_open_comment(stop, end);
  }
};

// Inside a block comment: a "/" after a byte other than a star is passed
// over, except where the scan began (the byte before it is the caller's).
struct CommentStops {
  using Set = Comment;
  static bool keeps(const unsigned char* stop, const unsigned char* from,
                    const unsigned char*) noexcept {
    return stop == from || stop[-1] == '*';
  }
};

// One byte at a time: the reference form, and the tail of the window forms.
template <class Filter>
const unsigned char* scan_filtered_plain(const unsigned char* from, const unsigned char* p,
                                         const unsigned char* end) noexcept {
  while (p < end && !(Filter::Set::test(*p) && Filter::keeps(p, from, end))) ++p;
  return p;
}

template <class Set>
const unsigned char* scan_plain(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_filtered_plain<AllStops<Set>>(p, p, end);
}

template <class Set>
void window_plain(const unsigned char* p, ByteWindow& window) noexcept {
  window = {};
  for (int i = 0; i < kWindowSize; ++i) {
    window.stops |= std::uint64_t{Set::test(p[i])} << i;
    window.newlines |= std::uint64_t{p[i] == '\n'} << i;
  }
}

#ifdef DCLSIFT_VECTOR_SCAN

// Sixteen lanes at a time (SSE2, which every x86-64 processor has).
template <unsigned char... Bytes>
__m128i match_lanes(AnyOf<Bytes...>, __m128i v) noexcept {
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Bytes))))), ...);
  return hits;
}

template <class Set>
void window_sse2(const unsigned char* p, ByteWindow& window) noexcept {
  const __m128i newline = _mm_set1_epi8('\n');
  std::uint64_t stops = 0;
  std::uint64_t newlines = 0;
  for (int i = 0; i < kWindowSize; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(match_lanes(Set{}, v)));
    const auto lines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline)));
    stops |= std::uint64_t{hits} << i;
    newlines |= std::uint64_t{lines} << i;
  }
  window = {stops, newlines};
}

template <class Set>
[[gnu::target(DCLSIFT_AVX2_TARGET)]] void window_avx2(const unsigned char* p,
                                                      ByteWindow& window) noexcept {
  window_avx2_inline<Set>(p, window);
}

// Asked once, when the program starts; nothing scans before that. A build
// made to test the SSE2 windows says no.
bool detect_avx2() noexcept {
#ifdef DCLSIFT_FORCE_SSE2
  return false;
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi2") != 0;
#endif
}

const bool kHasAvx2 = detect_avx2();

bool has_avx2() noexcept {
  return kHasAvx2;
}

template <class Set>
void window(const unsigned char* p, ByteWindow& result) noexcept {
  if (has_avx2()) {
    window_avx2<Set>(p, result);
  } else {
    window_sse2<Set>(p, result);
  }
}

#else

template <class Set>
void window(const unsigned char* p, ByteWindow& result) noexcept {
  window_plain<Set>(p, result);
}

#endif

// How `scan_filtered` makes its windows: with the instructions chosen as the
// program runs, or inline with AVX2's.
struct PortableWindows {
  template <class Set>
  static void make(const unsigned char* p, ByteWindow& found) noexcept {
    window<Set>(p, found);
  }
};

// Window by window up to the first stop that the filter keeps (the others
// are passed over within the window), then byte by byte in the tail.
template <class Filter, class Windows>
const unsigned char* scan_filtered(const unsigned char* p, const unsigned char* end) noexcept {
  const unsigned char* const from = p;
  for (; end - p >= kWindowSize; p += kWindowSize) {
    ByteWindow found;
    Windows::template make<typename Filter::Set>(p, found);
    for (std::uint64_t stops = found.stops; stops != 0; stops &= stops - 1) {
      const int at = std::countr_zero(stops);
      if (Filter::keeps(p + at, from, end)) return p + at;
    }
  }
  return scan_filtered_plain<Filter>(from, p, end);
}

#ifdef DCLSIFT_VECTOR_SCAN
// Its windows are made without their newlines (but where a newline is a
// stop).
struct Avx2Windows {
  template <class Set>
  [[gnu::target(DCLSIFT_AVX2_TARGET)]] static void make(const unsigned char* p,
                                                        ByteWindow& found) noexcept {
    if constexpr (Set::test('\n')) {
      window_avx2_inline<Set>(p, found);
    } else {
      window_stops_avx2_inline<Set>(p, found);
    }
  }
};

// The scan compiled for AVX2, its windows made in place.
template <class Filter>
[[gnu::target(DCLSIFT_AVX2_TARGET), gnu::flatten]] const unsigned char* scan_filtered_avx2(
    const unsigned char* p, const unsigned char* end) noexcept {
  return scan_filtered<Filter, Avx2Windows>(p, end);
}
#endif

template <class Filter>
const unsigned char* scan_with(const unsigned char* p, const unsigned char* end) noexcept {
#ifdef DCLSIFT_VECTOR_SCAN
  if (has_avx2()) return scan_filtered_avx2<Filter>(p, end);
#endif
  return scan_filtered<Filter, PortableWindows>(p, end);
}

template <class Set>
const unsigned char* scan(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_with<AllStops<Set>>(p, end);
}

}  // namespace

void window_block_body(const unsigned char* p, ByteWindow& result) noexcept {
  window<BlockBody>(p, result);
}

void window_statement(const unsigned char* p, ByteWindow& result) noexcept {
  window<Statement>(p, result);
}

void window_tracked_statement(const unsigned char* p, ByteWindow& result) noexcept {
  window<TrackedStatement>(p, result);
}

const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end) noexcept {
  return scan<BlockBody>(p, end);
}

const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end) noexcept {
  return scan<Statement>(p, end);
}

const unsigned char* scan_tracked_statement(const unsigned char* p,
                                            const unsigned char* end) noexcept {
  return scan<TrackedStatement>(p, end);
}

const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_with<CommentStops>(p, end);
}

const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end,
                                  int quote) noexcept {
  return quote == '"' ? scan<StringLiteral>(p, end) : scan<CharLiteral>(p, end);
}

const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept {
  return scan<LineComment>(p, end);
}

const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_with<DirectiveStops>(p, end);
}

const unsigned char* scan_passed_over(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_with<PassedOverStops>(p, end);
}

#ifdef DCLSIFT_VECTOR_SCAN
bool byte_scan_has_avx2() noexcept {
  return has_avx2();
}

namespace {

[[gnu::target(DCLSIFT_AVX2_TARGET), gnu::always_inline]] inline std::uint32_t newline_lanes_avx2(
    const unsigned char* at) noexcept {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))));
}

// A run shorter than 32 bytes, and the last bytes of a longer one, are counted in one window that
// ends where they end (or begins where they begin), the bytes outside them masked off.
[[gnu::target(DCLSIFT_AVX2_TARGET)]] std::size_t count_newlines_avx2(
    const unsigned char* p, const unsigned char* end, const unsigned char* lo,
    const unsigned char* hi) noexcept {
  const std::ptrdiff_t length = end - p;
  if (length < 32) {
    if (length == 0) return 0;
    const auto n = static_cast<int>(length);
    if (end - lo >= 32) {
      return static_cast<std::size_t>(std::popcount(newline_lanes_avx2(end - 32) >> (32 - n)));
    }
    if (hi - p >= 32) {
      return static_cast<std::size_t>(
          std::popcount(newline_lanes_avx2(p) & ((std::uint32_t{1} << n) - 1)));
    }
    return scalar::count_newlines(p, end, lo, hi);
  }
  std::size_t count = 0;
  // 128 bytes a round, each lane adding up its newlines (a compare is -1
  // where one is), for up to 63 rounds before the lanes are summed.
  const __m256i newline = _mm256_set1_epi8('\n');
  while (end - p >= 128) {
    __m256i counts = _mm256_setzero_si256();
    const unsigned char* const stop = p + std::min<std::ptrdiff_t>((end - p) / 128, 63) * 128;
    for (; p != stop; p += 128) {
      const auto* const at = reinterpret_cast<const __m256i*>(p);
      const __m256i first = _mm256_add_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(at), newline),
                                            _mm256_cmpeq_epi8(_mm256_loadu_si256(at + 1), newline));
      const __m256i second =
          _mm256_add_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(at + 2), newline),
                          _mm256_cmpeq_epi8(_mm256_loadu_si256(at + 3), newline));
      counts = _mm256_sub_epi8(counts, _mm256_add_epi8(first, second));
    }
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    count +=
        static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                 _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  for (; end - p >= 64; p += 64) {
    count += static_cast<std::size_t>(
        std::popcount(newline_lanes_avx2(p) | std::uint64_t{newline_lanes_avx2(p + 32)} << 32));
  }
  if (end - p >= 32) {
    count += static_cast<std::size_t>(std::popcount(newline_lanes_avx2(p)));
    p += 32;
  }
  if (p != end) {
    const auto rest = static_cast<int>(end - p);
    count += static_cast<std::size_t>(std::popcount(newline_lanes_avx2(end - 32) >> (32 - rest)));
  }
  return count;
}

// Sixteen lanes of byte counts, each at most 255, summed.
std::size_t sum_lanes(__m128i counts) noexcept {
  const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

unsigned newline_lanes_sse2(const unsigned char* at) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
}

// SSE2 has no count of bits: each lane counts its newlines, a compare being
// -1 where one is, for up to 255 rounds at a time. Short runs and the last
// bytes are counted as in the AVX2 form, in windows of 16.
std::size_t count_newlines_sse2(const unsigned char* p, const unsigned char* end,
                                const unsigned char* lo, const unsigned char* hi) noexcept {
  const std::ptrdiff_t length = end - p;
  if (length < 16) {
    if (length == 0) return 0;
    const auto n = static_cast<int>(length);
    if (end - lo >= 16) {
      return static_cast<std::size_t>(count_bits(newline_lanes_sse2(end - 16) >> (16 - n)));
    }
    if (hi - p >= 16) {
      return static_cast<std::size_t>(count_bits(newline_lanes_sse2(p) & ((1u << n) - 1)));
    }
    return scalar::count_newlines(p, end, lo, hi);
  }
  const __m128i newline = _mm_set1_epi8('\n');
  std::size_t count = 0;
  while (end - p >= 16) {
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < 255 && end - p >= 16; ++round, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, newline));
    }
    count += sum_lanes(counts);
  }
  if (p != end) {
    const auto rest = static_cast<int>(end - p);
    count += static_cast<std::size_t>(count_bits(newline_lanes_sse2(end - 16) >> (16 - rest)));
  }
  return count;
}

}  // namespace

NewlineCounter newline_counter() noexcept {
  return has_avx2() ? count_newlines_avx2 : count_newlines_sse2;
}

std::vector<NewlineCounter> newline_counters() {
  std::vector<NewlineCounter> counters = {scalar::count_newlines, count_newlines_sse2};
  if (has_avx2()) counters.push_back(count_newlines_avx2);
  return counters;
}
#else
NewlineCounter newline_counter() noexcept {
  return scalar::count_newlines;
}

std::vector<NewlineCounter> newline_counters() {
  return {scalar::count_newlines};
}
#endif

const char* byte_scan_kind() noexcept {
#ifdef DCLSIFT_VECTOR_SCAN
  return has_avx2() ? "avx2" : "sse2";
#else
  return "scalar";
#endif
}

namespace {

template <template <class> class Form>
WindowForm form_of(const char* name) {
  return {name,
          {Form<BlockBody>::make, Form<Statement>::make, Form<Comment>::make,
           Form<StringLiteral>::make, Form<CharLiteral>::make, Form<LineComment>::make,
           Form<Directive>::make, Form<TrackedStatement>::make}};
}

template <class Set>
struct PlainForm {
  static void make(const unsigned char* p, ByteWindow& result) noexcept {
    window_plain<Set>(p, result);
  }
};

#ifdef DCLSIFT_VECTOR_SCAN
template <class Set>
struct Sse2Form {
  static void make(const unsigned char* p, ByteWindow& result) noexcept {
    window_sse2<Set>(p, result);
  }
};

template <class Set>
struct Avx2Form {
  static void make(const unsigned char* p, ByteWindow& result) noexcept {
    window_avx2<Set>(p, result);
  }
};
#endif

}  // namespace

std::vector<WindowForm> window_forms() {
  std::vector<WindowForm> forms = {form_of<PlainForm>("scalar")};
#ifdef DCLSIFT_VECTOR_SCAN
  forms.push_back(form_of<Sse2Form>("sse2"));
  if (has_avx2()) forms.push_back(form_of<Avx2Form>("avx2"));
#endif
  return forms;
}

namespace scalar {

const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_plain<BlockBody>(p, end);
}

const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_plain<Statement>(p, end);
}

const unsigned char* scan_tracked_statement(const unsigned char* p,
                                            const unsigned char* end) noexcept {
  return scan_plain<TrackedStatement>(p, end);
}

const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_filtered_plain<CommentStops>(p, p, end);
}

const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end,
                                  int quote) noexcept {
  return quote == '"' ? scan_plain<StringLiteral>(p, end) : scan_plain<CharLiteral>(p, end);
}

const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_plain<LineComment>(p, end);
}

const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_filtered_plain<DirectiveStops>(p, p, end);
}

const unsigned char* scan_passed_over(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_filtered_plain<PassedOverStops>(p, p, end);
}

const unsigned char* scan_name(const unsigned char* p, const unsigned char* end) noexcept {
  return detail::scan_name_plain(p, end);
}

std::size_t count_newlines(const unsigned char* p, const unsigned char* end,
                           const unsigned char* /*lo*/, const unsigned char* /*hi*/) noexcept {
  std::size_t count = 0;
  for (; p != end; ++p) count += *p == '\n' ? 1 : 0;
  return count;
}

}  // namespace scalar

}  // namespace dclsift
