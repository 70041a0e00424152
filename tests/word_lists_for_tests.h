#pragma once

// Building and reading word lists by their node texts, for the tests.

#include <string>
#include <vector>

#include "words/word_list.h"

namespace dclsift::testing_lists {

/// A list from its node texts, the first being the head.
inline WordList make_list(const std::vector<std::string>& nodes) {
  WordList list(word_new(nodes.at(0)));
  for (std::size_t i = 1; i < nodes.size(); ++i) list.append(nodes[i]);
  return list;
}

/// The texts of every node of `list`, head included.
inline std::vector<std::string> texts(const WordList& list) {
  std::vector<std::string> out;
  for (const Word* node = list.first(); node != nullptr; node = node->next) {
    out.emplace_back(node->text());
  }
  return out;
}

}  // namespace dclsift::testing_lists
