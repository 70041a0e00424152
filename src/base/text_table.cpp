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
  std::uint64_t rest = 0;
  if (at < text.size()) std::memcpy(&rest, text.data() + at, text.size() - at);
  hash = (hash ^ rest) * kPrime;
  hash ^= hash >> 32;
  return hash | 1;
}

}  // namespace dclsift
