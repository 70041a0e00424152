#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_table.h"
#include "lex/char_reader.h"

namespace dclsift {

/// What a name learned from `#define NAME(` makes where a function head
/// would take it for a function's name.
enum class MacroKind : std::uint8_t {
  none,         // no function-like macro of the run
  other,        // a function-like macro: a head, a list, an attribute...
  definitions,  // its replacement text holds a "{": it makes whole definitions
};

namespace detail {

/// The bytes that may begin a directive line that teaches macros (see
/// `may_teach_macros`), as a table: one load tells.
inline constexpr std::array<bool, 256> kMayTeachMacros = [] {
  std::array<bool, 256> bytes{};
  for (const char b : {'d', 'u', ' ', '\t', '\\', '/'}) bytes[static_cast<unsigned char>(b)] = true;
  return bytes;
}();

}  // namespace detail

/// Whether a directive whose keyword (or the white space before it) begins
/// with `byte` may teach macros: "define" and "undef" do, and a line that
/// begins with white space, a backslash or a slash is not settled by it.
[[nodiscard]] inline bool may_teach_macros(unsigned char byte) noexcept {
  return detail::kMayTeachMacros[byte];
}

/// The function-like macros defined so far in the run: a `#define NAME(`,
/// with NAME directly followed by "(", teaches NAME for the rest of the run,
/// every later input included, and `#undef NAME` forgets it.
class MacroNames {
 public:
  /// What `name` is now. Most names are told apart by a filter of 4096
  /// bits, without a lookup.
  [[nodiscard, gnu::always_inline]] MacroKind kind(std::string_view name) const noexcept {
    if (name.empty() || !filter_has(name)) return MacroKind::none;
    const MacroKind* const kind = names_.find(name);
    return kind != nullptr ? *kind : MacroKind::none;
  }

  /// Learns from one `#define` (`define` true) or `#undef` line: `rest` is
  /// its text after the keyword, comments made spaces and lines joined.
  void learn(bool define, std::string_view rest);

  /// What `read_in_hand` returns for a line that it leaves to be read
  /// otherwise: dropped (kNotLearned) or read by `read_directive`
  /// (kUnsettled).
  static constexpr int kNotLearned = -2;
  static constexpr int kUnsettled = -3;

  /// Learns from a directive line whose "#" has just been read at the start
  /// of a line, when the bytes in hand settle it as they stand (most lines
  /// do: "#define X 1", a one-line function-like macro), and reads it
  /// through its newline, which is returned. A line that teaches nothing
  /// ("#include") is left unread (kNotLearned), and so is one that needs
  /// the reader's rules to be read, a backslash or a comment where it
  /// matters or the end of the bytes in hand (kUnsettled).
  [[nodiscard]] int read_in_hand(InputStream& in);

  /// Reads a directive line whose "#" has just been read at the start of a
  /// line, and which `read_in_hand` did not settle, by the reader's rules,
  /// through its newline, which is returned (or -1 at end of input): a
  /// `#define` or `#undef` is learned from, any other line dropped.
  /// `skip_rest` reads the rest of a line as the calling path does it.
  int read_directive(InputStream& in, ReaderState& state,
                     int (*skip_rest)(InputStream&, ReaderState&));

 private:
  // By the length, the first byte and the last two, which tell most names
  // apart.
  static std::size_t filter_bit(std::string_view name) noexcept {
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    const auto before = static_cast<unsigned char>(name[name.size() > 1 ? name.size() - 2 : 0]);
    return (name.size() * 0x9e37u ^ first * 0x2d35u ^ before * 0x165u ^ last * 0x3bu) %
           (64 * kFilterWords);
  }
  [[nodiscard]] bool filter_has(std::string_view name) const noexcept {
    const std::size_t bit = filter_bit(name);
    return (filter_[bit / 64] >> (bit % 64) & 1) != 0;
  }

  // The rest of `read_in_hand` for a function-like macro whose name lies
  // from `name` to `name_end`, its "(": out of line, as most lines define
  // other macros.
  [[gnu::noinline]] int read_function_like_in_hand(InputStream& in, const unsigned char* name,
                                                   const unsigned char* name_end);
  void remember(std::string_view name, MacroKind kind);
  void forget(std::string_view name) noexcept;

  static constexpr std::size_t kFilterWords = 64;
  std::uint64_t filter_[kFilterWords] = {};  // a bit for each name ever learned
  // Every name learned, and what it is now: a forgotten one keeps its place,
  // with `none`.
  TextTable<MacroKind> names_;
  std::string line_;  // the directive line being read
  std::string keyword_;
  // A function-like macro whose name `read_in_hand` read, and whose line it
  // could not read to its end; `pending_at` is where its "(" stands.
  std::string pending_name_;
  const unsigned char* pending_at_ = nullptr;
};

}  // namespace dclsift
