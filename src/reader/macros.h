#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "reader/char_reader.h"

namespace dclsift {

/// What a name learned from `#define NAME(` makes where a function head
/// would take it for a function's name.
enum class MacroKind {
  none,         // no function-like macro of the run
  other,        // a function-like macro: a head, a list, an attribute...
  definitions,  // its replacement text holds a "{": it makes whole definitions
};

/// The function-like macros defined so far in the run: a `#define NAME(`,
/// with NAME directly followed by "(", teaches NAME for the rest of the run,
/// every later input included, and `#undef NAME` forgets it.
class MacroNames {
 public:
  /// What `name` is now. Most names are told apart by a filter of 4096
  /// bits, without a lookup.
  [[nodiscard]] MacroKind kind(std::string_view name) const {
    if (!filter_has(name)) return MacroKind::none;
    const auto found = names_.find(name);
    return found == names_.end() ? MacroKind::none : found->second;
  }

  /// Learns from one `#define` (`define` true) or `#undef` line: `rest` is
  /// its text after the keyword, comments made spaces and lines joined.
  void learn(bool define, std::string_view rest);

  /// Learns from a directive line whose "#" has just been read at the start
  /// of a line, when the bytes in hand settle it as they stand (most lines
  /// do: "#include", "#define X 1", a one-line function-like macro), and
  /// returns true; reads nothing. False when the line needs the reader's
  /// rules to be read (a backslash or a comment where it matters, or the end
  /// of the bytes in hand): `read_directive` reads it then.
  [[nodiscard]] bool learn_in_hand(const InputStream& in);

  /// Reads a directive line whose "#" has just been read at the start of a
  /// line by the reader's rules, through its newline, which is returned (or
  /// -1 at end of input): a `#define` or `#undef` is learned from, any other
  /// line dropped. `skip_rest` reads the rest of a line as the calling path
  /// does it.
  int read_directive(InputStream& in, ReaderState& state,
                     int (*skip_rest)(InputStream&, ReaderState&));

 private:
  void remember(std::string_view name, MacroKind kind);
  void forget(std::string_view name);

  static std::size_t filter_bit(std::string_view name) noexcept {
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    const auto middle = static_cast<unsigned char>(name[name.size() / 2]);
    return (name.size() * 0x9e3779b1u ^ first * 0x85ebca6bu ^ last * 0xc2b2ae35u ^
            middle * 0x27d4eb2fu) %
           (64 * kFilterWords);
  }
  [[nodiscard]] bool filter_has(std::string_view name) const noexcept {
    if (name.empty()) return false;
    const std::size_t bit = filter_bit(name);
    return (filter_[bit / 64] >> (bit % 64) & 1) != 0;
  }

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>{}(name);
    }
  };
  static constexpr std::size_t kFilterWords = 64;
  std::array<std::uint64_t, kFilterWords> filter_{};  // a bit for each name ever learned
  std::unordered_map<std::string, MacroKind, NameHash, std::equal_to<>> names_;
  std::string line_;  // the directive line being read
  std::string keyword_;
};

}  // namespace dclsift
