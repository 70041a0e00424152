// Word lists: node layout, counting, appending, linking and release.

#include "words/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "word_lists_for_tests.h"

namespace dclsift {
namespace {

using testing_lists::texts;

TEST(WordList, CountsOnlyNonEmptyTexts) {
  EXPECT_EQ(word_list_count(nullptr), 0);
  WordList list = WordList::with_head();
  EXPECT_EQ(word_list_count(list.first()), 0);
  list.append("int");
  list.append("");
  // Two bytes that form one UTF-8 character; the count goes by nodes, so this adds one.
  list.append("\xc3\xa9");
  EXPECT_EQ(word_list_count(list.first()), 2);
  // Counting starts at the node given: head, "int", then the empty node, which leaves only the
  // last text to count.
  EXPECT_EQ(word_list_count(list.first()->next->next), 1);
  // Built from a node with text and no empty head, so the first node counts too.
  const WordList single(word_new("void"));
  EXPECT_EQ(word_list_count(single.first()), 1);
}

TEST(WordList, AppendCopiesTextAndKeepsOrder) {
  WordList list = WordList::with_head();
  std::string buffer = "first";
  Word& appended = word_list_append(list, buffer);
  // Same length as "first", so a node that pointed into the buffer instead of copying would now
  // read "xxxxx".
  buffer.assign("xxxxx");
  list.append("second");
  EXPECT_STREQ(appended.text(), "first");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"", "first", "second"}));
  EXPECT_EQ(list.last()->next, nullptr);
  EXPECT_STREQ(list.last()->text(), "second");
}

TEST(WordList, LinkMovesWholeChainHeadIncluded) {
  WordList result = WordList::with_head();
  WordList other = WordList::with_head();
  other.append("a");
  result.link(std::move(other));
  EXPECT_TRUE(other.is_null());
  result.append("b");  // goes after the linked nodes
  // The second "" is the head of `other`, which stays in the chain as an ordinary node.
  EXPECT_EQ(texts(result), (std::vector<std::string>{"", "", "a", "b"}));
  WordList empty;
  // Linking a null list must leave the tail at "b".
  result.link(std::move(empty));
  EXPECT_STREQ(result.last()->text(), "b");
}

TEST(WordList, EraseAfterLastKeepsTail) {
  WordList list = WordList::with_head();
  Word& a = list.append("a");
  list.append("b");
  // Removes "b", the tail, so the list must step its tail back to `a`, or the next append would
  // hang "c" on a removed node.
  list.erase_after(a);
  EXPECT_EQ(list.last(), &a);
  list.append("c");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"", "a", "c"}));
}

TEST(WordList, SetTextOverwritesInPlace) {
  WordList list(word_new("unsigned"));
  // The new text is shorter than "unsigned", so it fits in the room the node already has.
  word_set_text(*list.first(), "int");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"int"}));
}

TEST(WordList, FreesLongChainsWithoutRecursion) {
  WordList list = WordList::with_head();
  // Enough nodes that one nested call for each would be likely to exhaust the stack.
  for (int i = 0; i < 2'000'000; ++i) list.append("w");
  EXPECT_EQ(word_list_count(list.first()), 2'000'000);
  word_list_free(list);
  EXPECT_TRUE(list.is_null());
}

TEST(WordList, MoveAssignmentReleasesOldChain) {
  WordList a = WordList::with_head();
  a.append("x");
  WordList b(word_new("y"));
  a = std::move(b);
  EXPECT_EQ(texts(a), (std::vector<std::string>{"y"}));
  EXPECT_TRUE(b.is_null());
}

}  // namespace
}  // namespace dclsift
