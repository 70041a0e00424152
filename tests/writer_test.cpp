// Prototype line layout for lists that the scanner cannot easily produce.

#include "output/writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
            "*f P((int (*cmp )()));\n");
  EXPECT_EQ(line_for(options, {"", "char", "\xc3\xa9"}, {"", "", "", ""}),
            "char \xc3\xa9 P(());\n");
  EXPECT_EQ(line_for(options, {"", "", "", "f"}, {"", "", "int", ", ", "", "_x", "\x01"}),
            "int f P((int , _x \x01));\n");
}

TEST(Writer, PlainFormUnderP) {
  Options options;
  options.ansi_wrapper = false;
  EXPECT_EQ(line_for(options, {"", "main"}, {"void"}), "int main ( void );\n");
}

}  // namespace
}  // namespace dclsift
