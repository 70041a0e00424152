// Prototype line layout for lists that the scanner cannot easily produce.

#include "output/writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "test_system.h"
#include "word_lists_for_tests.h"

namespace dclsift {
namespace {

using testing_lists::make_list;

std::string line_for(const Options& options, const std::vector<std::string>& declaration,
                     const std::vector<std::string>& parameters, std::int64_t line = 1) {
  std::string text;
  {
    OutputSink out(text);
    print_prototype(out, options, make_list(declaration), make_list(parameters), line);
  }
  return text;
}

TEST(Writer, LineNumberCommentIsEightWideOrWider) {
  Options options;
  options.line_numbers = true;
  EXPECT_EQ(line_for(options, {"", "f"}, {"void"}, 1), "/*       1 */ int f P((void ));\n");
  EXPECT_EQ(line_for(options, {"", "f"}, {"void"}, 123456789),
            "/*123456789 */ int f P((void ));\n");
  EXPECT_EQ(line_for(options, {"", "f"}, {"void"}, 5'000'000'000),
            "/*5000000000 */ int f P((void ));\n");
}

TEST(Writer, SpacingFollowsTheFirstByteOfEachWord) {
  const Options options;
  EXPECT_EQ(line_for(options, {"", "*", "f"}, {"", "", "int", "(", "*", "cmp", ")", "(", ")"}),
            "int *f P((int (*cmp )()));\n");
  EXPECT_EQ(line_for(options, {"", "char", "\xc3\xa9"}, {"", "", "", ""}),
            "char \xc3\xa9 P(());\n");
  EXPECT_EQ(line_for(options, {"", "", "", "f"}, {"", "", "int", ", ", "", "_x", "\x01"}),
            "int f P((int , _x \x01));\n");
}

// Words go straight into the buffer of a sink that writes to a file while
// they fit, eight bytes at a time, and through the sink when they do not:
// prototypes of words of every length, from arena and heap nodes, written
// across many fills of the buffer, give the same bytes as a sink that
// appends to a string.
TEST(Writer, WordsCopiedIntoTheBufferGiveTheSameBytes) {
  const Options options;
  WordArena arena;
  std::vector<std::pair<WordList, WordList>> lines;
  for (std::size_t length = 0; length <= 300; ++length) {
    const std::string name(length, static_cast<char>('a' + length % 26));
    WordList declaration = WordList::with_head(length % 2 == 0 ? &arena : nullptr);
    declaration.append("struct");
    declaration.append(name);
    declaration.append("*");
    declaration.append(std::string(length % 9, 'q') + "f");
    WordList parameters = make_list({"", "int", name + "x", ", ", "char", "*", "", "p"});
    lines.emplace_back(std::move(declaration), std::move(parameters));
  }
  std::string expected;
  {
    OutputSink out(expected);
    for (int round = 0; round < 7; ++round) {
      for (const auto& [declaration, parameters] : lines) {
        print_prototype(out, options, declaration, parameters, 1);
      }
    }
  }
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("dclsift-writer-" + std::to_string(dclsift_tests::process_id()));
  const int fd = dclsift_tests::open_for_writing(path.string().c_str());
  ASSERT_GE(fd, 0);
  {
    OutputSink out(fd);
    for (int round = 0; round < 7; ++round) {
      for (const auto& [declaration, parameters] : lines) {
        print_prototype(out, options, declaration, parameters, 1);
      }
    }
    ASSERT_TRUE(out.flush());
  }
  dclsift_tests::close_descriptor(fd);
  std::ifstream file(path, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  file.close();
  std::filesystem::remove(path);
  EXPECT_GT(written.size(), 4 * 16384u);
  EXPECT_EQ(written, expected);
}

// A head of storage classes and qualifiers alone gets "int" after them,
// before what declares the name; a head with a type word gets none.
TEST(Writer, ImplicitIntAfterStorageWords) {
  const Options options;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"", "f"}, "int f "},
      {{"", "static", "f"}, "static int f "},
      {{"", "static", "*", "f"}, "static int *f "},
      {{"", "*", "f"}, "int *f "},
      {{"", "extern", "const", "_Noreturn", "f"}, "extern const _Noreturn int f "},
      {{"", "static", "", "__inline__", "*", "*", "f"}, "static __inline__ int **f "},
      {{"", "static", "T", "f"}, "static T f "},
      {{"", "*", "T", "*", "f"}, "*T *f "},
      {{"", "int"}, "int int "},  // no other name: fewer than two words
      {{"", "*"}, "int *"},
      {{"", "*", "("}, "*("},
  };
  for (const auto& [declaration, head] : cases) {
    EXPECT_EQ(line_for(options, declaration, {"void"}), head + "P((void ));\n");
  }
}

TEST(Writer, PlainFormUnderP) {
  Options options;
  options.ansi_wrapper = false;
  EXPECT_EQ(line_for(options, {"", "main"}, {"void"}), "int main ( void );\n");
}

}  // namespace
}  // namespace dclsift
