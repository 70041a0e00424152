#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dclsift {

/// A digest of `text`, never 0, eight bytes at a time. Digests only live for
/// one run, so the byte order does not matter.
[[nodiscard]] std::uint64_t text_digest(std::string_view text) noexcept;

namespace detail {

inline constexpr std::uint64_t kPrime = 0x100000001b3u;
inline constexpr std::uint64_t kOtherPrime = 0x9e3779b97f4a7c15u;

/// The eight bytes at `at`.
inline std::uint64_t load_eight(const char* at) noexcept {
  std::uint64_t chunk = 0;
  std::memcpy(&chunk, at, 8);
  return chunk;
}

/// A digest made never 0, its bits mixed first: texts that differ in a few
/// bytes ("t1", "t2", ...) must differ in the bits that place them in a
/// table, or their places cluster and each lookup walks a long run.
inline std::uint64_t digest_end(std::uint64_t hash) noexcept {
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  return hash | 1;
}

}  // namespace detail

/// A digest of a long text from its length and some of its bytes (its first
/// 24 and its last 8): for texts that mostly differ near their start, as
/// prototype lines do. Texts that share those bytes share the digest. Inline,
/// as the table that uses it makes one for each line written.
[[nodiscard]] inline std::uint64_t sampled_digest(std::string_view text) noexcept {
  if (text.size() < 32) return text_digest(text);
  const char* const at = text.data();
  // Two products of two samples each, side by side, folded into one.
  const std::uint64_t first =
      (detail::load_eight(at) ^ std::rotl(detail::load_eight(at + 16), 32)) * detail::kPrime;
  const std::uint64_t second =
      (detail::load_eight(at + 8) ^ std::rotl(detail::load_eight(at + text.size() - 8), 32) ^
       text.size()) *
      detail::kOtherPrime;
  return detail::digest_end(first ^ std::rotl(second, 29));
}

/// Texts, each with a `Value`: the texts stand one after another in one
/// string, and a table of their digests (open addressing, at most half full)
/// finds them; texts of one digest are told apart by their bytes. A text is
/// never taken out one by one (a caller marks its value instead), and `clear`
/// empties the table at once, keeping its memory. `Digest` makes the digest
/// of a text.
template <class Value, std::uint64_t (*Digest)(std::string_view) noexcept = text_digest>
class TextTable {
 public:
  /// The value of `text`, or null when the table does not hold it.
  [[nodiscard]] const Value* find(std::string_view text) const noexcept {
    if (used_ == 0) return nullptr;
    const Place& place = places_[place_of(text, Digest(text))];
    return is_free(place) ? nullptr : &place.value;
  }
  [[nodiscard]] Value* find(std::string_view text) noexcept {
    return const_cast<Value*>(std::as_const(*this).find(text));
  }

  /// The value of `text`, a new `Value{}` when the table did not hold it
  /// (`added` then true).
  [[gnu::always_inline]] Value& insert(std::string_view text, bool& added) {
    if (2 * (used_ + 1) > size_) grow();
    const std::uint64_t digest = Digest(text);
    Place& place = places_[place_of(text, digest)];
    added = is_free(place);
    if (added) {
      place = {digest, generation_, texts_.size(), text.size(), Value{}};
      texts_.append(text);
      ++used_;
    }
    return place.value;
  }

  /// Makes room for `texts` texts of `bytes` bytes in all, so that a table
  /// filled to that grows no more.
  void reserve(std::size_t texts, std::size_t bytes) {
    std::size_t size = size_ == 0 ? 64 : size_;
    while (2 * texts > size) size *= 2;
    if (size > size_) grow(size);
    texts_.reserve(bytes);
  }

  /// Takes every text out at once.
  void clear() noexcept {
    if (used_ == 0) return;
    ++generation_;  // every place of an earlier one is free
    used_ = 0;
    texts_.clear();
  }

 private:
  struct Place {
    std::uint64_t digest = 0;      // 0: never used
    std::uint64_t generation = 0;  // of the `clear` it was filled after
    std::size_t at = 0;            // of the text in `texts_`
    std::size_t length = 0;
    Value value{};
  };

  [[nodiscard]] bool is_free(const Place& place) const noexcept {
    return place.digest == 0 || place.generation != generation_;
  }
  [[nodiscard]] std::string_view text_of(const Place& place) const noexcept {
    return std::string_view(texts_).substr(place.at, place.length);
  }
  // The place of `text`: its own, or the free one where it would go.
  [[nodiscard]] std::size_t place_of(std::string_view text, std::uint64_t digest) const noexcept {
    const std::size_t mask = size_ - 1;
    for (std::size_t at = static_cast<std::size_t>(digest >> 7) & mask;; at = (at + 1) & mask) {
      const Place& place = places_[at];
      if (is_free(place)) return at;
      if (place.digest == digest && text_of(place) == text) return at;
    }
  }
  void grow() { grow(size_ == 0 ? 64 : 2 * size_); }
  void grow(std::size_t size) {
    std::vector<Place> old = std::exchange(places_, std::vector<Place>(size));
    size_ = size;
    for (Place& place : old) {
      if (!is_free(place)) places_[place_of(text_of(place), place.digest)] = std::move(place);
    }
  }

  std::vector<Place> places_;  // none, or a power of two
  std::size_t size_ = 0;       // of `places_`
  std::size_t used_ = 0;
  std::uint64_t generation_ = 1;
  std::string texts_;
};

}  // namespace dclsift
