#pragma once

#include <array>
#include <cstdint>

namespace dclsift {

/// The tool's own character classes, fixed and independent of any locale:
/// one table of 256 entries, shared by the tokenizer, the bulk reader and
/// the writer's spacing.
enum CharClass : std::uint8_t {
  kWhiteSpace = 1 << 0,   // space, tab, newline, vertical tab, form feed, carriage return
  kIdentifier = 1 << 1,   // ASCII letters and digits, "_", "$", bytes 0x80 to 0xFF
  kIndentation = 1 << 2,  // space, tab, vertical tab, form feed: may stand before a "#"
  kNewline = 1 << 3,      // the byte that ends a line
  kReaderByte = 1 << 4,   // backslash, slash and the quotes: the reader's own business
  kHash = 1 << 5,         // opens a preprocessor line at the start of a line
  kKeyword = 1 << 6,      // ASCII letters, digits and "_": a directive's keyword
};

namespace detail {

constexpr std::array<std::uint8_t, 256> make_char_classes() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t bits = 0;
    if (c == ' ' || (c >= '\t' && c <= '\r')) bits |= kWhiteSpace;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '$' || c >= 0x80) {
      bits |= kIdentifier;
    }
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f') bits |= kIndentation;
    if (c == '\n') bits |= kNewline;
    if (c == '\\' || c == '/' || c == '\'' || c == '"') bits |= kReaderByte;
    if (c == '#') bits |= kHash;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      bits |= kKeyword;
    }
    table[static_cast<std::size_t>(c)] = bits;
  }
  return table;
}

}  // namespace detail

inline constexpr std::array<std::uint8_t, 256> kCharClasses = detail::make_char_classes();

/// The classes of a character value; end of input (-1) has none.
constexpr std::uint8_t char_class(int c) noexcept {
  return c >= 0 && c <= 0xFF ? kCharClasses[static_cast<std::size_t>(c)] : 0;
}

/// White space: space, tab, newline, vertical tab, form feed, carriage return.
constexpr bool is_white_space(int c) noexcept {
  return (char_class(c) & kWhiteSpace) != 0;
}

/// A character that continues a name: an ASCII letter or digit, "_", "$", or
/// any byte from 0x80 to 0xFF (so UTF-8 letters stay inside their name).
constexpr bool is_identifier_char(int c) noexcept {
  return (char_class(c) & kIdentifier) != 0;
}

/// White space that keeps a line open for a directive: "  #define X" is one.
constexpr bool is_indentation(int c) noexcept {
  return (char_class(c) & kIndentation) != 0;
}

}  // namespace dclsift
