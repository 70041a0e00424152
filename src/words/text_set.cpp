/*
 * Tells whether a text was seen before. An insert digests the text and probes the table from a
 * place the digest picks; a match means a repeat, while a free place takes the digest, offset and
 * length, and the bytes join the shared string. Offsets stay valid when that string reallocates.
 */
#include "words/text_set.h"

#include <cstring>
#include <utility>

namespace dclsift {

std::uint64_t TextSet::digest(std::string_view text) noexcept {
  // Eight bytes at a time; the digests only live for one run, so the byte
  // order does not matter.
  constexpr std::uint64_t kPrime = 0x100000001b3u;
  // The size is mixed in because the tail is padded with zeros: "a" and "a\0" would otherwise
  // digest alike.
  std::uint64_t hash = 0xcbf29ce484222325u ^ text.size();
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, text.data() + at, 8);
    hash = (hash ^ chunk) * kPrime;
    hash ^= hash >> 29;
  }
  std::uint64_t rest = 0;
  if (at < text.size()) std::memcpy(&rest, text.data() + at, text.size() - at);
  hash = (hash ^ rest) * kPrime;
  hash ^= hash >> 32;
  return hash | 1;  // never 0
}

std::size_t TextSet::find(std::string_view text, std::uint64_t hash) const noexcept {
  const std::size_t mask = places_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash >> 7) & mask;; at = (at + 1) & mask) {
    const Place& place = places_[at];
    if (place.digest == 0) return at;
    if (place.digest == hash && std::string_view(texts_).substr(place.at, place.length) == text) {
      return at;
    }
  }
}

void TextSet::grow() {
  std::vector<Place> old =
      std::exchange(places_, std::vector<Place>(places_.empty() ? 64 : 2 * places_.size()));
  for (const Place& place : old) {
    if (place.digest == 0) continue;
    places_[find(std::string_view(texts_).substr(place.at, place.length), place.digest)] = place;
  }
}

bool TextSet::insert(std::string_view text) {
  // This must precede `find`, whose mask needs a non-empty table and whose loop needs a free place
  // to end on. With 64 places, the 33rd text doubles them (2 * 33 > 64).
  if (2 * (used_ + 1) > places_.size()) grow();
  const std::uint64_t hash = digest(text);
  const std::size_t at = find(text, hash);
  if (places_[at].digest != 0) return false;
  places_[at] = {hash, texts_.size(), text.size()};
  texts_.append(text);
  ++used_;
  return true;
}

}  // namespace dclsift
