#include "base/text_table.h"

namespace dclsift {

namespace {

using detail::digest_end;
using detail::kPrime;
using detail::load_eight;

// The digest so far of a text of `size` bytes, before its first bytes.
std::uint64_t digest_start(std::size_t size) noexcept {
  return 0xcbf29ce484222325u ^ size;
}

// The digest so far, with the eight bytes at `at` taken in.
std::uint64_t take_eight(std::uint64_t hash, const char* at) noexcept {
  hash = (hash ^ load_eight(at)) * kPrime;
  return hash ^ hash >> 29;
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
      rest = load_eight(text.data() + text.size() - 8);
    } else {
      for (; at < text.size(); ++at) rest = rest << 8 | static_cast<unsigned char>(text[at]);
    }
  }
  return digest_end((hash ^ rest) * kPrime);
}

}  // namespace dclsift
