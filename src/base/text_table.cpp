#include "base/text_table.h"

#include <cstring>

namespace dclsift {

std::uint64_t text_digest(std::string_view text) noexcept {
  constexpr std::uint64_t kPrime = 0x100000001b3u;
  std::uint64_t hash = 0xcbf29ce484222325u ^ text.size();
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, text.data() + at, 8);
    hash = (hash ^ chunk) * kPrime;
    hash ^= hash >> 29;
  }
  // The last bytes: the eight that end the text when it has them (some of
  // which were taken above), else those there are.
  std::uint64_t rest = 0;
  if (at < text.size()) {
    if (text.size() >= 8) {
      std::memcpy(&rest, text.data() + text.size() - 8, 8);
    } else {
      for (; at < text.size(); ++at) rest = rest << 8 | static_cast<unsigned char>(text[at]);
    }
  }
  hash = (hash ^ rest) * kPrime;
  hash ^= hash >> 32;
  return hash | 1;
}

std::uint64_t sampled_digest(std::string_view text) noexcept {
  if (text.size() < 32) return text_digest(text);
  constexpr std::uint64_t kPrime = 0x100000001b3u;
  std::uint64_t hash = 0xcbf29ce484222325u ^ text.size();
  for (const std::size_t at : {std::size_t{0}, std::size_t{8}, std::size_t{16}, text.size() - 8}) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, text.data() + at, 8);
    hash = (hash ^ chunk) * kPrime;
    hash ^= hash >> 29;
  }
  hash ^= hash >> 32;
  return hash | 1;
}

}  // namespace dclsift
