// Prototype line layout for lists that the scanner cannot easily produce.

#include "emit/writer.h"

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

// What `write` writes through a sink on a file descriptor, read back from
// the file; empty, with a failed expectation, if the sink failed.
template <class Write>
std::string written_through_file(const char* tag, Write&& write) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      (std::string("dclsift-") + tag + "-" + std::to_string(dclsift_tests::process_id()));
  const int fd = dclsift_tests::open_for_writing(path.string().c_str());
  EXPECT_GE(fd, 0);
  if (fd < 0) return {};
  bool flushed = false;
  {
    OutputSink out(fd);
    write(out);
    flushed = out.flush();
  }
  dclsift_tests::close_descriptor(fd);
  std::ifstream file(path, std::ios::binary);
  std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  file.close();
  std::filesystem::remove(path);
  EXPECT_TRUE(flushed);
  return written;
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
  const std::string written = written_through_file("writer", [&](OutputSink& out) {
    for (int round = 0; round < 7; ++round) {
      for (const auto& [declaration, parameters] : lines) {
        print_prototype(out, options, declaration, parameters, 1);
      }
    }
  });
  EXPECT_GT(written.size(), 4 * 16384u);
  EXPECT_EQ(written, expected);
}

// A held text is taken back or kept whole, whether it stayed in the buffer
// or outgrew it, on both kinds of sink, with text before and after it.
TEST(OutputSinkHold, TakesBackOrKeepsWhatWasWrittenSinceTheHold) {
  struct Case {
    std::size_t before;  // bytes written before the hold
    std::size_t held;
    bool keep;
  };
  const Case cases[] = {{0, 10, true},        {0, 10, false},      {16000, 1000, true},
                        {16000, 1000, false}, {100, 40000, true},  {100, 40000, false},
                        {16384, 5, false},    {16383, 70000, true}};
  for (const Case& c : cases) {
    const std::string before(c.before, 'b');
    std::string held;
    for (std::size_t i = 0; i < c.held; ++i) held.push_back(static_cast<char>('a' + i % 26));
    const std::string expected = before + (c.keep ? held : "") + "end";
    const auto write_through = [&](OutputSink& out) {
      out.write(before);
      out.hold();
      // By pieces and by single characters, as lines are written.
      for (std::size_t at = 0; at < held.size(); at += 7) {
        if (at % 2 == 0) {
          out.write(std::string_view(held).substr(at, 7));
        } else {
          for (const char ch : std::string_view(held).substr(at, 7)) out.put(ch);
        }
      }
      EXPECT_EQ(out.held(), held);
      EXPECT_EQ(out.written(), before.size() + held.size());
      out.release(c.keep);
      out.write("end");
    };
    std::string text;
    {
      OutputSink out(text);
      write_through(out);
    }
    EXPECT_EQ(text, expected) << c.before << " " << c.held << " " << c.keep;
    const std::string written = written_through_file("hold", write_through);
    EXPECT_EQ(written, expected) << c.before << " " << c.held << " " << c.keep;
  }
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
