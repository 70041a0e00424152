#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dclsift {

/// A set of texts, to tell whether a text was met before: the texts stand
/// one after another in one string, and a table of their digests (open
/// addressing, at most half full) finds them.
class TextSet {
 public:
  /// Adds `text`. Returns false when the set held it already.
  bool insert(std::string_view text);

 private:
  struct Place {
    std::uint64_t digest = 0;  // 0: a free place
    std::size_t at = 0;        // of the text in `texts_`
    std::size_t length = 0;
  };
  static std::uint64_t digest(std::string_view text) noexcept;
  // The place of `text`: its own, or the free one where it would go.
  [[nodiscard]] std::size_t find(std::string_view text, std::uint64_t hash) const noexcept;
  void grow();

  std::vector<Place> places_;  // none, or a power of two
  std::size_t used_ = 0;
  std::string texts_;
};

}  // namespace dclsift
