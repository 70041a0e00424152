#include "lex/byte_scan.h"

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
                                         const unsigned char* end,
                                         std::int64_t* newlines) noexcept {
  std::int64_t lines = 0;
  for (; p < end && !(Filter::Set::test(*p) && Filter::keeps(p, from, end)); ++p) {
    lines += *p == '\n';
  }
  if (newlines != nullptr) *newlines += lines;
  return p;
}

template <class Set>
const unsigned char* scan_plain(const unsigned char* p, const unsigned char* end,
                                std::int64_t* newlines) noexcept {
  return scan_filtered_plain<AllStops<Set>>(p, p, end, newlines);
}

template <class Set>
void window_plain(const unsigned char* p, ByteWindow& window) noexcept {
  window = {};
  for (int i = 0; i < kWindowSize; ++i) {
    window.stops |= std::uint64_t{Set::test(p[i])} << i;
    window.newlines |= std::uint64_t{p[i] == '\n'} << i;
  }
  window.newline_count = count_bits(window.newlines);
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
  window = {stops, newlines, count_bits(newlines)};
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

// How `scan_filtered` makes its windows and counts the bits of a mask: with
// the instructions chosen as the program runs, or inline with AVX2's.
struct PortableWindows : detail::PortableBits {
  template <class Set, bool with_newlines>
  static void make(const unsigned char* p, ByteWindow& found) noexcept {
    window<Set>(p, found);
  }
};

// Window by window up to the first stop that the filter keeps (the others
// are passed over within the window), then byte by byte in the tail. Without
// `newlines` (`counted` false) the windows may be made without theirs.
template <class Filter, class Windows, bool counted>
const unsigned char* scan_filtered(const unsigned char* p, const unsigned char* end,
                                   std::int64_t* newlines) noexcept {
  const unsigned char* const from = p;
  std::int64_t lines = 0;
  for (; end - p >= kWindowSize; p += kWindowSize) {
    ByteWindow found;
    Windows::template make<typename Filter::Set, counted>(p, found);
    for (std::uint64_t stops = found.stops; stops != 0; stops &= stops - 1) {
      const int at = std::countr_zero(stops);
      if (Filter::keeps(p + at, from, end)) {
        if (newlines != nullptr)
          *newlines += lines + Windows::count(found.newlines & Windows::below(at));
        return p + at;
      }
    }
    lines += found.newline_count;
  }
  if (newlines != nullptr) *newlines += lines;
  return scan_filtered_plain<Filter>(from, p, end, newlines);
}

#ifdef DCLSIFT_VECTOR_SCAN
struct Avx2Windows : detail::Avx2Bits {
  template <class Set, bool with_newlines>
  [[gnu::target(DCLSIFT_AVX2_TARGET)]] static void make(const unsigned char* p,
                                                        ByteWindow& found) noexcept {
    if constexpr (with_newlines || Set::test('\n')) {
      window_avx2_inline<Set>(p, found);
    } else {
      window_stops_avx2_inline<Set>(p, found);
    }
  }
};

// The scan compiled for AVX2, its windows made in place.
template <class Filter, bool counted>
[[gnu::target(DCLSIFT_AVX2_TARGET), gnu::flatten]] const unsigned char* scan_filtered_avx2(
    const unsigned char* p, const unsigned char* end, std::int64_t* newlines) noexcept {
  return scan_filtered<Filter, Avx2Windows, counted>(p, end, newlines);
}
#endif

template <class Filter, bool counted = true>
const unsigned char* scan_with(const unsigned char* p, const unsigned char* end,
                               std::int64_t* newlines) noexcept {
#ifdef DCLSIFT_VECTOR_SCAN
  if (has_avx2()) return scan_filtered_avx2<Filter, counted>(p, end, newlines);
#endif
  return scan_filtered<Filter, PortableWindows, counted>(p, end, newlines);
}

template <class Set>
const unsigned char* scan(const unsigned char* p, const unsigned char* end,
                          std::int64_t* newlines) noexcept {
  return scan_with<AllStops<Set>>(p, end, newlines);
}

}  // namespace

void window_block_body(const unsigned char* p, ByteWindow& result) noexcept {
  window<BlockBody>(p, result);
}

void window_statement(const unsigned char* p, ByteWindow& result) noexcept {
  window<Statement>(p, result);
}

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
  return scan_with<CommentStops>(p, end, &newlines);
}

const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end) noexcept {
  return scan_with<CommentStops, false>(p, end, nullptr);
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
  return scan_with<DirectiveStops>(p, end, nullptr);
}

const unsigned char* scan_passed_over(const unsigned char* p, const unsigned char* end,
                                      std::int64_t& newlines) noexcept {
  return scan_with<PassedOverStops>(p, end, &newlines);
}

#ifdef DCLSIFT_VECTOR_SCAN
bool byte_scan_has_avx2() noexcept {
  return has_avx2();
}

namespace {

[[gnu::target(DCLSIFT_AVX2_TARGET)]] std::size_t count_newlines_avx2(
    const unsigned char* p, const unsigned char* end) noexcept {
  const __m256i newline = _mm256_set1_epi8('\n');
  std::size_t count = 0;
  for (; end - p >= 32; p += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto lanes = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, newline)));
    count += static_cast<std::size_t>(std::popcount(lanes));
  }
  return count + scalar::count_newlines(p, end);
}

// Sixteen lanes of byte counts, each at most 255, summed.
std::size_t sum_lanes(__m128i counts) noexcept {
  const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// SSE2 has no count of bits: each lane counts its newlines, a compare being
// -1 where one is, for up to 255 rounds at a time.
std::size_t count_newlines_sse2(const unsigned char* p, const unsigned char* end) noexcept {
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
  return count + scalar::count_newlines(p, end);
}

}  // namespace

std::size_t count_newlines(const unsigned char* p, const unsigned char* end) noexcept {
  return has_avx2() ? count_newlines_avx2(p, end) : count_newlines_sse2(p, end);
}
#else
std::size_t count_newlines(const unsigned char* p, const unsigned char* end) noexcept {
  return scalar::count_newlines(p, end);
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
  return {
      name,
      {Form<BlockBody>::make, Form<Statement>::make, Form<Comment>::make, Form<StringLiteral>::make,
       Form<CharLiteral>::make, Form<LineComment>::make, Form<Directive>::make}};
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
  return scan_filtered_plain<CommentStops>(p, p, end, &newlines);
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
  return scan_filtered_plain<DirectiveStops>(p, p, end, nullptr);
}

const unsigned char* scan_passed_over(const unsigned char* p, const unsigned char* end,
                                      std::int64_t& newlines) noexcept {
  return scan_filtered_plain<PassedOverStops>(p, p, end, &newlines);
}

const unsigned char* scan_name(const unsigned char* p, const unsigned char* end) noexcept {
  return detail::scan_name_plain(p, end);
}

std::size_t count_newlines(const unsigned char* p, const unsigned char* end) noexcept {
  std::size_t count = 0;
  for (; p != end; ++p) count += *p == '\n' ? 1 : 0;
  return count;
}

}  // namespace scalar

}  // namespace dclsift
