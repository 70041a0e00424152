#include "lex/byte_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace dclsift {

namespace {

using namespace detail;

// The bytes of a flat list besides names: white space that a plain list may
// hold, and the characters that stand alone there.
bool is_flat_list_other(unsigned char byte) noexcept {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '*' || byte == ',' || byte == '.';
}

// `scan_flat_list` one byte at a time, from a byte after a name's byte when
// `in_name`.
const unsigned char* scan_flat_list_bytes(const unsigned char* p, const unsigned char* end,
                                          bool in_name, bool& digit_first) noexcept {
  for (; p != end; ++p) {
    const unsigned char byte = *p;
    if ((kCharClasses[byte] & kIdentifier) != 0) {
      if (!in_name && byte >= '0' && byte <= '9') digit_first = true;
      in_name = true;
      continue;
    }
    if (!is_flat_list_other(byte)) break;
    in_name = false;
  }
  return p;
}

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
// are passed over within the window), then, in the tail, 16 bytes at a time
// where the vector instructions are there, and byte by byte in the last 15.
// (Most scans near the end of an input, such as those of its last lines,
// begin in its last 64 bytes.)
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
#ifdef DCLSIFT_VECTOR_SCAN
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    for (auto stops =
             static_cast<unsigned>(_mm_movemask_epi8(match_lanes(typename Filter::Set{}, v)));
         stops != 0; stops &= stops - 1) {
      const int at = std::countr_zero(stops);
      if (Filter::keeps(p + at, from, end)) return p + at;
    }
  }
#endif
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

// The flat-list scan, 16 bytes at a time: the lanes of names, of digits and
// of the other bytes that a flat list holds, as bit masks.
const unsigned char* flat_list_sse2(const unsigned char* p, const unsigned char* end, bool in_name,
                                    bool& digit_first) noexcept {
  std::uint32_t before = in_name ? 1 : 0;  // 1 when the byte before `p` is a name's
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i others = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    for (const char c : {'\t', '\n', '*', ',', '.'}) {
      others = _mm_or_si128(others, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    }
    const auto names = static_cast<std::uint32_t>(_mm_movemask_epi8(name_lanes(v)));
    const auto digits = static_cast<std::uint32_t>(_mm_movemask_epi8(in_range(v, '0', 10)));
    const std::uint32_t allowed = names | static_cast<std::uint32_t>(_mm_movemask_epi8(others));
    const std::uint32_t stop = ~allowed & 0xFFFFu;
    const std::uint32_t firsts = digits & ~(names << 1 | before);
    if (stop != 0) {
      if ((firsts & ((std::uint32_t{1} << std::countr_zero(stop)) - 1)) != 0) digit_first = true;
      return p + std::countr_zero(stop);
    }
    if (firsts != 0) digit_first = true;
    before = names >> 15;
  }
  return scan_flat_list_bytes(p, end, before != 0, digit_first);
}

const unsigned char* scan_flat_list_sse2(const unsigned char* p, const unsigned char* end,
                                         bool& digit_first) noexcept {
  return flat_list_sse2(p, end, false, digit_first);
}

// The same, 32 bytes at a time: two table lookups, by each byte's high and
// low four bits, give it class bits whose AND tells what it is. A bit stands
// for a set of low nibbles in some rows (high nibbles): 0x01 tab and newline
// (row 0); 0x02 space, "*", "," and "." (row 2); 0x80 "$" (row 2); 0x04 the
// digits (row 3); 0x08 rows 4 and 6 from 1 (letters); 0x10 row 5 to 0xA and
// 0xF (letters and "_"); 0x20 row 7 to 0xA (letters); 0x40 rows 8 to F, any
// byte. A byte of a name has a bit above 0x03; a byte that no flat list
// holds has none.
[[gnu::target(DCLSIFT_AVX2_TARGET)]] const unsigned char* scan_flat_list_avx2(
    const unsigned char* p, const unsigned char* end, bool& digit_first) noexcept {
  const __m256i by_low = _mm256_setr_epi8(
      0x76, 0x7C, 0x7C, 0x7C, static_cast<char>(0xFC), 0x7C, 0x7C, 0x7C, 0x7C, 0x7D, 0x7B, 0x48,
      0x4A, 0x48, 0x4A, 0x58, 0x76, 0x7C, 0x7C, 0x7C, static_cast<char>(0xFC), 0x7C, 0x7C, 0x7C,
      0x7C, 0x7D, 0x7B, 0x48, 0x4A, 0x48, 0x4A, 0x58);
  const __m256i by_high = _mm256_setr_epi8(
      0x01, 0x00, static_cast<char>(0x82), 0x04, 0x08, 0x10, 0x08, 0x20, 0x40, 0x40, 0x40, 0x40,
      0x40, 0x40, 0x40, 0x40, 0x01, 0x00, static_cast<char>(0x82), 0x04, 0x08, 0x10, 0x08, 0x20,
      0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  std::uint32_t before = 0;
  for (; end - p >= 32; p += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i classes = _mm256_and_si256(
        _mm256_shuffle_epi8(by_low, _mm256_and_si256(v, nibble)),
        _mm256_shuffle_epi8(by_high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
    const auto stop = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(classes, _mm256_setzero_si256())));
    const __m256i three = _mm256_set1_epi8(0x03);
    const auto names = ~static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(classes, three), three)));
    // The digits' bit (0x04) moved to the top of each byte.
    const auto digits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(classes, 5)));
    const std::uint32_t firsts = digits & ~(names << 1 | before);
    if (stop != 0) {
      if ((firsts & _bzhi_u32(~std::uint32_t{0}, static_cast<unsigned>(std::countr_zero(stop)))) !=
          0) {
        digit_first = true;
      }
      return p + std::countr_zero(stop);
    }
    if (firsts != 0) digit_first = true;
    before = names >> 31;
  }
  return flat_list_sse2(p, end, before != 0, digit_first);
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

const unsigned char* scan_flat_list(const unsigned char* p, const unsigned char* end,
                                    bool& digit_first) noexcept {
  return has_avx2() ? scan_flat_list_avx2(p, end, digit_first)
                    : scan_flat_list_sse2(p, end, digit_first);
}

std::vector<FlatListScan> flat_list_scans() {
  std::vector<FlatListScan> scans = {scalar::scan_flat_list, scan_flat_list_sse2};
  if (has_avx2()) scans.push_back(scan_flat_list_avx2);
  return scans;
}
#else
NewlineCounter newline_counter() noexcept {
  return scalar::count_newlines;
}

std::vector<NewlineCounter> newline_counters() {
  return {scalar::count_newlines};
}

const unsigned char* scan_flat_list(const unsigned char* p, const unsigned char* end,
                                    bool& digit_first) noexcept {
  return scalar::scan_flat_list(p, end, digit_first);
}

std::vector<FlatListScan> flat_list_scans() {
  return {scalar::scan_flat_list};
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

const unsigned char* scan_white_space(const unsigned char* p, const unsigned char* end,
                                      const unsigned char*& last_break) noexcept {
  return detail::scan_white_space_plain(p, end, last_break);
}

const unsigned char* scan_flat_list(const unsigned char* p, const unsigned char* end,
                                    bool& digit_first) noexcept {
  return scan_flat_list_bytes(p, end, false, digit_first);
}

std::size_t count_newlines(const unsigned char* p, const unsigned char* end,
                           const unsigned char* /*lo*/, const unsigned char* /*hi*/) noexcept {
  std::size_t count = 0;
  for (; p != end; ++p) count += *p == '\n' ? 1 : 0;
  return count;
}

}  // namespace scalar

}  // namespace dclsift
