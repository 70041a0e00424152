// The parser's list operations, and the two ways of matching a declarator to
// a parameter, which must always agree.

#include "decl/parameters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "word_lists_for_tests.h"

namespace dclsift {
namespace {

using testing_lists::make_list;
using testing_lists::texts;

using Texts = std::vector<std::string>;

// The result is one new empty head, then the three nodes of base, then the two of declarator: 1 +
// 3 + 2 = 6 nodes.
TEST(ParameterLists, JoinCopiesBothListsHeadsIncluded) {
  const WordList base = make_list({"", "", "int"});
  const WordList declarator = make_list({"", "y"});
  const WordList joined = word_list_join(base, declarator);
  EXPECT_EQ(texts(joined), (Texts{"", "", "", "int", "", "y"}));
  EXPECT_EQ(texts(base), (Texts{"", "", "int"}));  // sources untouched
  EXPECT_EQ(texts(declarator), (Texts{"", "y"}));
}

// The last node of the parameter is its name, and a declarator matches when one of its nodes has
// the same text, even inside parentheses as in "int (*f)()". Letter case counts, so F does not
// match f.
TEST(ParameterLists, HasNameLooksAtEveryNodeForTheLastNode) {
  const WordList declarator = make_list({"", "int", "(", "*", "f", ")", "(", ")"});
  EXPECT_TRUE(word_list_has_name(declarator, make_list({"", "f"})));
  EXPECT_FALSE(word_list_has_name(declarator, make_list({"", "g"})));
  EXPECT_FALSE(word_list_has_name(declarator, make_list({"", "F"})));
  // A parameter without entries matches every declarator through its head.
  EXPECT_TRUE(word_list_has_name(declarator, make_list({""})));
}

// The result opens with a new empty head, followed by a copy of the nodes before the first "*",
// "(" or "[", less the declared name. For "int a[10]" the copy stops at "[" and drops a, which
// leaves int. In a plain "unsigned long x" the last word is the name. A list that is nothing but
// its head gives a single empty head, not two.
TEST(ParameterLists, BaseTypeIsCutByShape) {
  const std::vector<std::pair<Texts, Texts>> cases = {
      {{"", "int", "x"}, {"", "", "int"}},
      {{"", "unsigned", "long", "x"}, {"", "", "unsigned", "long"}},
      {{"", "char", "*", "p"}, {"", "", "char"}},
      {{"", "struct", "tag", "*", "p"}, {"", "", "struct", "tag"}},
      // The array's name is left out; the copied empty heads stay.
      {{"", "int", "a", "[", "10", "]"}, {"", "", "int"}},
      {{"", "char", "s", "[", "]"}, {"", "", "char"}},
      {{"", "a", "[", "10", "]"}, {"", ""}},
      {{"", "int", "a", "", "["}, {"", "", "int", ""}},
      {{"", "[", "4", "]"}, {"", ""}},
      {{"", "int", "(", "a", ")", "[", "3", "]"}, {"", "", "int"}},
      {{"", "x"}, {"", ""}},
      {{""}, {""}},
      {{"", "\xc3\xa9t", "$x", "v"}, {"", "", "\xc3\xa9t", "$x"}},
  };
  for (const auto& [declarator, expected] : cases) {
    EXPECT_EQ(texts(word_list_base_type(make_list(declarator))), expected);
  }
}

// Follows the promotions of an old-style call: char and short become int, float becomes double. An
// unsigned directly before char or short is unlinked, as int holds those values: "unsigned char c"
// becomes "int c"; signed stays. In "char *p" two words follow char, so nothing changes, and "long
// float" is left alone too.
TEST(ParameterLists, PromotesNarrowTypesFollowedByAtMostOneWord) {
  const std::vector<std::pair<Texts, Texts>> cases = {
      {{"", "char", "c"}, {"", "int", "c"}},
      {{"", "unsigned", "char", "c"}, {"", "int", "c"}},
      {{"", "unsigned", "short"}, {"", "int"}},
      {{"", "signed", "char", "c"}, {"", "signed", "int", "c"}},
      {{"", "char", "*", "p"}, {"", "char", "*", "p"}},
      {{"", "short", "", "s"}, {"", "int", "", "s"}},  // empty entries are not words
      {{"", "unsigned", "", "char", "c"}, {"", "unsigned", "", "int", "c"}},
      {{"char"}, {"int"}},
      {{"", "float", "f"}, {"", "double", "f"}},
      {{"", "float"}, {"", "double"}},
      {{"float"}, {"double"}},  // the first node itself
      {{"", "float", "*", "p"}, {"", "float", "*", "p"}},
      {{"", "float", "v", "[", "4", "]"}, {"", "float", "v", "[", "4", "]"}},
      {{"", "long", "float", "x"}, {"", "long", "float", "x"}},
      {{"", "unsigned", "float", "x"}, {"", "unsigned", "double", "x"}},
  };
  for (const auto& [before, expected] : cases) {
    // The promotion edits the list in place, so each case builds its own.
    WordList list = make_list(before);
    promote_narrow_types(list);
    EXPECT_EQ(texts(list), expected);
    list.append("end");  // the tail is still right after an unlink
    EXPECT_EQ(texts(list).back(), "end");
  }
}

// Fills a parser's table with one-name parameters.
void fill_table(ParameterParser& parser, const std::vector<std::string>& names) {
  // The four members change together: param_matched has one flag for each table entry, and
  // slots_by_name holds positions in the table. Leaving index_built true would let lookups go on
  // with the index of the previous table.
  parser.param_table.clear();
  parser.param_matched.clear();
  parser.slots_by_name.clear();
  parser.index_built = false;
  for (const std::string& name : names) {
    // An empty name is allowed; such a slot matches every declarator, because each one begins with
    // an empty head.
    parser.param_table.push_back(make_list({"", name}));
    parser.param_matched.push_back(0);
  }
}

// Every C keyword and every width-neutral word is told, and nothing near one.
TEST(Typedefs, KeywordsAndWidthNeutralWordsAreTold) {
  const std::vector<std::string> keywords = {
      "_Alignas",      "_Alignof",     "_Atomic",    "_BitInt",       "_Bool",
      "_Complex",      "_Generic",     "_Imaginary", "_Noreturn",     "_Static_assert",
      "_Thread_local", "alignas",      "alignof",    "auto",          "bool",
      "break",         "case",         "char",       "const",         "constexpr",
      "continue",      "default",      "do",         "double",        "else",
      "enum",          "extern",       "false",      "float",         "for",
      "goto",          "if",           "inline",     "int",           "long",
      "nullptr",       "register",     "restrict",   "return",        "short",
      "signed",        "sizeof",       "static",     "static_assert", "struct",
      "switch",        "thread_local", "true",       "typedef",       "typeof",
      "typeof_unqual", "union",        "unsigned",   "void",          "volatile",
      "while",         "_Decimal32",   "_Decimal64", "_Decimal128",   "asm"};
  for (const std::string& word : keywords) {
    EXPECT_TRUE(is_c_keyword(word)) << word;
    // Near misses on both sides: for "int" these are "int_" and "nt".
    EXPECT_FALSE(is_c_keyword(word + "_")) << word;
    EXPECT_FALSE(is_c_keyword(word.substr(1))) << word;
  }
  // The spellings with leading underscores, __inline and __const, are no keywords to this
  // function, although is_width_neutral accepts __const.
  for (const char* word : {"", "i", "Int", "size_t", "u_char", "__inline", "__const"}) {
    EXPECT_FALSE(is_c_keyword(word)) << word;
  }
  for (const char* word :
       {"const", "volatile", "restrict", "_Atomic", "signed", "unsigned", "__const", "__const__",
        "__volatile", "__volatile__", "__restrict", "__restrict__"}) {
    EXPECT_TRUE(is_width_neutral(word)) << word;
  }
  for (const char* word : {"", "int", "static", "__restrict_", "register", "long"}) {
    EXPECT_FALSE(is_width_neutral(word)) << word;
  }
}

TEST(ParameterMatching, IndexedAgreesWithLinearScan) {
  // The seed is fixed, so a failure comes back in the same round on every run.
  std::mt19937 random(12345);
  // The empty string is drawn for slot names; declarators draw from index 1 on, so their one empty
  // node is the head.
  const std::vector<std::string> pool = {"", "a", "b", "c", "d", "int", "(", "*"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> names;
    const std::size_t count = 1 + random() % 40;
    for (std::size_t i = 0; i < count; ++i) names.push_back(pool[random() % pool.size()]);
    // Taking a slot marks it as matched, so each way needs a parser of its own, both filled alike.
    ParameterParser linear;
    ParameterParser indexed;
    fill_table(linear, names);
    fill_table(indexed, names);
    // The marks stay from one declarator to the next. With 60 declarators for at most 40 slots,
    // the two ways must also agree on tables that are partly or wholly used up.
    for (int d = 0; d < 60; ++d) {
      std::vector<std::string> declarator = {""};
      // From 0 to 3 words after the head; with 0, a slot can match through an empty name alone.
      const std::size_t length = random() % 4;
      for (std::size_t i = 0; i < length; ++i)
        declarator.push_back(pool[1 + random() % (pool.size() - 1)]);
      const WordList words = make_list(declarator);
      ASSERT_EQ(take_matching_slot_linear(linear, words),
                take_matching_slot_indexed(indexed, words));
    }
  }
}

// The position in the table decides, not the order of words in the declarator: b is mentioned
// first, yet slot 0, an a, is taken first. The same declarator then gets slots 1 and 2, and after
// that 3, the size of the table, which stands for no match.
TEST(ParameterMatching, FirstUnmatchedSlotWins) {
  ParameterParser parser;
  fill_table(parser, {"a", "b", "a"});
  const WordList mentions_both = make_list({"", "b", "a"});
  EXPECT_EQ(take_matching_slot_indexed(parser, mentions_both), 0u);
  EXPECT_EQ(take_matching_slot_indexed(parser, mentions_both), 1u);
  EXPECT_EQ(take_matching_slot_indexed(parser, mentions_both), 2u);
  EXPECT_EQ(take_matching_slot_indexed(parser, mentions_both), 3u);  // none left
}

}  // namespace
}  // namespace dclsift
