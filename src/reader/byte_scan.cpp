/*
 * Finds the first byte of a chosen set in a range and adds the newlines before it to the caller's
 * line count. Each set is a type, and the scan templates are built once for each. A window form
 * turns kWindowSize bytes into masks, where bit i stands for byte i, so the lowest set bit is the
 * first stop; what is left at the end goes byte by byte. With DCLSIFT_VECTOR_SCAN the processor
 * decides at run time between AVX2 and SSE2, and the answers are the same whichever runs. The end
 * of the file also hands out the single forms and plain scans.
 */
#include "reader/byte_scan.h"

#include <array>
#include <bit>
#include <cstddef>

#ifdef DCLSIFT_VECTOR_SCAN
#include <immintrin.h>
#endif

namespace dclsift {

namespace {

// The bytes that a scan stops at.
template <unsigned char... Bytes>
struct AnyOf {
  // Being constexpr, this also tells half_window_avx2 at compile time whether the newline is a
  // stop.
  static constexpr bool test(unsigned char b) noexcept { return ((b == Bytes) || ...); }
};

using BlockBody = AnyOf<'{', '}', '\'', '"', '/', '\\', '#'>;
using Statement = AnyOf<';', '{', '\'', '"', '/', '\\', '#'>;
using Comment = AnyOf<'/'>;
using StringLiteral = AnyOf<'"', '\\'>;
using CharLiteral = AnyOf<'\'', '\\'>;
using LineComment = AnyOf<'\n', '\\'>;
using Directive = AnyOf<'\n', '\\', '/'>;

// One byte at a time: the reference form, and the tail of the window forms.
template <class Set>
const unsigned char* scan_plain(const unsigned char* p, const unsigned char* end,
                                std::int64_t* newlines) noexcept {
  std::int64_t lines = 0;
  // The test comes before the count, so the stop itself is not counted: for Statement, "a\nb;"
  // stops at offset 3 with one line.
  for (; p < end && !Set::test(*p); ++p) lines += *p == '\n';
  if (newlines != nullptr) *newlines += lines;
  return p;
}

// Reads kWindowSize bytes whatever they hold, so that many must be readable at `p`; the other
// window forms need the same.
template <class Set>
void window_plain(const unsigned char* p, ByteWindow& window) noexcept {
  window = {};
  for (int i = 0; i < kWindowSize; ++i) {
    // For Statement, a window that begins "a\n;" and has nothing of note after it gives stops 4
    // (bit 2) and newlines 2 (bit 1).
    window.stops |= std::uint64_t{Set::test(p[i])} << i;
    window.newlines |= std::uint64_t{p[i] == '\n'} << i;
  }
  window.newline_count = count_bits(window.newlines);
}

#ifdef DCLSIFT_VECTOR_SCAN

// Sixteen lanes at a time (SSE2, which every x86-64 processor has).
template <unsigned char... Bytes>
__m128i match_lanes(AnyOf<Bytes...>, __m128i v) noexcept {
  // One compare for each byte of the set, joined by OR: a lane ends as 0xFF if it equals one of
  // them, else 0. The unnamed argument is there only so that `Bytes` can be deduced.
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
    // An unaligned load, since a scan may begin at any address.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(match_lanes(Set{}, v)));
    const auto lines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline)));
    // Sixteen mask bits move up to their place in the window: lane 3 of the load at i = 16 becomes
    // bit 19. They are widened before the shift, because i goes past 31.
    stops |= std::uint64_t{hits} << i;
    newlines |= std::uint64_t{lines} << i;
  }
  window = {stops, newlines, count_bits(newlines)};
}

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
  // The newline is appended to the set, so a set that already holds it has it twice and fails the
  // test; LineComment and Directive therefore take the compare form.
  constexpr unsigned char all[] = {Bytes..., '\n'};
  unsigned seen = 0;
  for (const unsigned char b : all) {
    // A byte of 0x80 or more is refused because the shuffle gives 0 for it instead of reading the
    // table.
    if (b >= 0x80 || (seen & (1u << (b & 15))) != 0) return false;
    seen |= 1u << (b & 15);
  }
  return true;
}

// The table for that lookup: at each low nibble, the byte of the set (or the
// newline) that has it, or a byte with some other low nibble, which no byte
// that is looked up there can equal.
template <unsigned char... Bytes>
constexpr std::array<char, 16> low_nibble_table(AnyOf<Bytes...>) noexcept {
  std::array<char, 16> table{};
  // The filler i ^ 1 differs from i in its low nibble: entry 4 holds 5, so 0x44 looks up 5 and
  // does not match. Zeros would not do as filler, since a zero byte would then match entry 0.
  for (int i = 0; i < 16; ++i) table[static_cast<std::size_t>(i)] = static_cast<char>(i ^ 1);
  for (const unsigned char b : {Bytes..., static_cast<unsigned char>('\n')}) {
    // In BlockBody '{' is 0x7B and fills entry 11. A ';' (0x3B) looks up that entry too, gets '{'
    // and fails the compare.
    table[b & 15u] = static_cast<char>(b);
  }
  return table;
}

// The lanes of `v` that hold a byte of `Set` or a newline: the table lookup
// gives each lane the one such byte that it could be, and the lane holds it
// or not. A lane of 0x80 or more looks up 0, which it is not.
template <class Set>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i set_or_newline_lanes(
    __m256i v) noexcept {
  static constexpr std::array<char, 16> t = low_nibble_table(Set{});
  // The sixteen entries are given twice because the shuffle looks up each 128-bit half of `v` in
  // the same half of the table.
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
  // The cast to unsigned matters: with lane 31 set the mask is a negative int, and widening that
  // to 64 bits would set the whole upper half when the two halves are joined.
  lines = static_cast<unsigned>(_mm256_movemask_epi8(newline));
  // Statement fails this test, as ';' (0x3B) and '{' (0x7B) share the low nibble 11, and gets one
  // compare for each byte. BlockBody, Comment and the two literal sets pass and need a single
  // lookup.
  if constexpr (has_distinct_low_nibbles(Set{})) {
    stops = static_cast<unsigned>(_mm256_movemask_epi8(set_or_newline_lanes<Set>(v)));
    // The table matches newlines as well, so they are taken out again; otherwise a scan for a
    // block's braces would stop at each line end.
    if constexpr (!Set::test('\n')) stops &= ~lines;
  } else {
    stops = static_cast<unsigned>(_mm256_movemask_epi8(match_lanes_avx2(Set{}, v)));
  }
}

// Every processor with AVX2 has POPCNT too.
template <class Set>
[[gnu::target("avx2,popcnt"), gnu::always_inline]] inline void window_avx2_inline(
    const unsigned char* p, ByteWindow& window) noexcept {
  // Covers exactly two loads of 32 bytes, the low half in bits 0 to 31 and the high half in bits
  // 32 to 63.
  unsigned stops_low = 0;
  unsigned stops_high = 0;
  unsigned lines_low = 0;
  unsigned lines_high = 0;
  half_window_avx2<Set>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), stops_low,
                        lines_low);
  half_window_avx2<Set>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), stops_high,
                        lines_high);
  const std::uint64_t lines = lines_low | std::uint64_t{lines_high} << 32;
  window = {stops_low | std::uint64_t{stops_high} << 32, lines,
            static_cast<int>(__builtin_popcountll(lines))};
}

// Code compiled without the AVX2 target cannot inline window_avx2_inline, so `window` and Avx2Form
// reach it through this ordinary call.
template <class Set>
[[gnu::target("avx2,popcnt")]] void window_avx2(const unsigned char* p,
                                                ByteWindow& window) noexcept {
  window_avx2_inline<Set>(p, window);
}

// `scan` below, window by window in one AVX2 loop.
template <class Set>
[[gnu::target("avx2,popcnt")]] const unsigned char* scan_avx2(const unsigned char* p,
                                                              const unsigned char* end,
                                                              std::int64_t* newlines) noexcept {
  std::int64_t lines = 0;
  // Measuring the distance left keeps the loads inside the range and never forms a pointer beyond
  // `end`.
  for (; end - p >= kWindowSize; p += kWindowSize) {
    ByteWindow found;
    window_avx2_inline<Set>(p, found);
    if (found.stops != 0) {
      // Counting trailing zeros gives the offset of the first stop; the mask has been found
      // nonzero, so the result is below 64.
      const int stop = std::countr_zero(found.stops);
      // Only newlines before the stop count: with the stop at bit 4 and newlines at bits 2 and 5,
      // one line is added. The one at bit 5 is met again when the caller resumes.
      lines += __builtin_popcountll(found.newlines & low_bits(stop));
      if (newlines != nullptr) *newlines += lines;
      return p + stop;
    }
    lines += found.newline_count;
  }
  // The whole windows are added here, and scan_plain adds the tail's newlines to the same total.
  if (newlines != nullptr) *newlines += lines;
  return scan_plain<Set>(p, end, newlines);
}

// Asked once, when the program starts; nothing scans before that.
bool detect_avx2() noexcept {
  // This runs during static initialization, when the data that __builtin_cpu_supports reads may
  // not be filled in yet.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

// Until its initializer has run the flag reads false, which picks the SSE2 form.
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

// Window by window up to the first stop, then byte by byte in the tail.
template <class Set>
const unsigned char* scan(const unsigned char* p, const unsigned char* end,
                          std::int64_t* newlines) noexcept {
#ifdef DCLSIFT_VECTOR_SCAN
  // The processor is asked once for a scan, not once for a window. In a vector build the loop
  // below therefore runs with SSE2.
  if (has_avx2()) return scan_avx2<Set>(p, end, newlines);
#endif
  for (; end - p >= kWindowSize; p += kWindowSize) {
    ByteWindow found;
    window<Set>(p, found);
    if (found.stops != 0) {
      const int stop = std::countr_zero(found.stops);
      if (newlines != nullptr) *newlines += count_bits(found.newlines & low_bits(stop));
      return p + stop;
    }
    if (newlines != nullptr) *newlines += found.newline_count;
  }
  return scan_plain<Set>(p, end, newlines);
}

}  // namespace

void window_block_body(const unsigned char* p, ByteWindow& result) noexcept {
  window<BlockBody>(p, result);
}

void window_statement(const unsigned char* p, ByteWindow& result) noexcept {
  window<Statement>(p, result);
}

// Returns `end` when there is no stop, also for an empty range. `newlines` is added to, not set,
// so the reader can pass its running line number through one fill after another.
const unsigned char* scan_block_body(const unsigned char* p, const unsigned char* end,
                                     std::int64_t& newlines) noexcept {
  return scan<BlockBody>(p, end, &newlines);
}

const unsigned char* scan_statement(const unsigned char* p, const unsigned char* end,
                                    std::int64_t& newlines) noexcept {
  return scan<Statement>(p, end, &newlines);
}

// Stops at each slash, not only at a closing one; the caller looks at the byte before it for the
// star.
const unsigned char* scan_comment(const unsigned char* p, const unsigned char* end,
                                  std::int64_t& newlines) noexcept {
  return scan<Comment>(p, end, &newlines);
}

const unsigned char* scan_literal(const unsigned char* p, const unsigned char* end, int quote,
                                  std::int64_t& newlines) noexcept {
  // Every `quote` other than '"' is taken as a single quote. The backslash is a stop in both sets,
  // so the caller can deal with an escaped quote before it scans on.
  return quote == '"' ? scan<StringLiteral>(p, end, &newlines)
                      : scan<CharLiteral>(p, end, &newlines);
}

// The newline is itself a stop here, so none is ever passed over and there is nothing to count;
// the caller adds the line when it takes that newline.
const unsigned char* scan_line_comment(const unsigned char* p, const unsigned char* end) noexcept {
  return scan<LineComment>(p, end, nullptr);
}

// As with line comments, counting is left to the caller. A slash stops the scan because a comment
// may begin there and carry the directive past the line's end.
const unsigned char* scan_directive(const unsigned char* p, const unsigned char* end) noexcept {
  return scan<Directive>(p, end, nullptr);
}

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
  // The sets come in the order of their declarations above, the same for each form, so one
  // position means the same set in all of them.
  return {
      name,
      {Form<BlockBody>::make, Form<Statement>::make, Form<Comment>::make, Form<StringLiteral>::make,
       Form<CharLiteral>::make, Form<LineComment>::make, Form<Directive>::make}};
}

// A class template around the function, because form_of takes a template as its argument and a
// function template cannot be one.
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
  // Listed only where the processor has AVX2, since calling the form elsewhere would execute
  // instructions it lacks.
  if (has_avx2()) forms.push_back(form_of<Avx2Form>("avx2"));
#endif
  return forms;
}

namespace scalar {

// The functions in this namespace keep the contract of their namesakes above, but go byte by byte
// in every build.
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

const unsigned char* scan_name(const unsigned char* p, const unsigned char* end) noexcept {
  return detail::scan_name_plain(p, end);
}

}  // namespace scalar

}  // namespace dclsift
