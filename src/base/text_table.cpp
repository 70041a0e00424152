#include "base/text_table.h"

#include <bit>
#include <cstring>

namespace dclsift {

namespace {

constexpr std::uint64_t kPrime = 0x100000001b3u;
constexpr std::uint64_t kOtherPrime = 0x9e3779b97f4a7c15u;

// The digest so far of a text of `size` bytes, before its first bytes.
std::uint64_t digest_start(std::size_t size) noexcept {
  return 0xcbf29ce484222325u ^ size;
}

// The eight bytes at `at`.
std::uint64_t load_eight(const char* at) noexcept {
  std::uint64_t chunk = 0;
  std::memcpy(&chunk, at, 8);
  return chunk;
}

// The digest so far, with the eight bytes at `at` taken in.
std::uint64_t take_eight(std::uint64_t hash, const char* at) noexcept {
  hash = (hash ^ load_eight(at)) * kPrime;
  return hash ^ hash >> 29;
}

// The digest, made never 0.
std::uint64_t digest_end(std::uint64_t hash) noexcept {
  hash ^= hash >> 32;
  return hash | 1;
}

}  // namespace

std::uint64_t text_digest(std::string_view text) noexcept {
  std::uint64_t hash = digest_start(text.size());
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) hash = take_eight(hash, text.data() + at);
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
  return digest_end((hash ^ rest) * kPrime);
}

std::uint64_t sampled_digest(std::string_view text) noexcept {
  if (text.size() < 32) return text_digest(text);
  const char* const at = text.data();
  // Two products of two samples each, side by side, folded into one.
  const std::uint64_t first = (load_eight(at) ^ std::rotl(load_eight(at + 16), 32)) * kPrime;
  const std::uint64_t second =
      (load_eight(at + 8) ^ std::rotl(load_eight(at + text.size() - 8), 32) ^ text.size()) *
      kOtherPrime;
  return digest_end(first ^ std::rotl(second, 29));
}

}  // namespace dclsift
