// Hostile and oversized inputs, generated here: each must give exactly the
// output the rules give, without deep recursion and in time proportional to
// its size (a quadratic step would run for hours at these sizes).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "base/text_table.h"
#include "decl/parameters.h"

namespace dclsift {
namespace {

using namespace std::string_literals;

// The output for `input` read as standard input with `args` (-p when none
// are given); the status must be 0, with nothing on standard error.
std::string plain_output(std::string_view input,
                         const std::vector<std::string_view>& args = {"-p"}) {
  std::string out_text;
  std::string err_text;
  int status = 0;
  {
    InputStream in(input);
    OutputSink out(out_text);
    OutputSink err(err_text);
    status = run(args, in, out, err);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err_text, "");
  return out_text;
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(Stress, MegabyteIdentifier) {
  const std::string name(1 << 20, 'n');
  EXPECT_EQ(plain_output("int " + name + "(void) { }\n"), "int " + name + " ( void );\n");
}

TEST(Stress, HundredThousandPrototypeParameters) {
  std::string source = "int f(";
  std::string expected = "int f ( ";
  for (int i = 0; i < 100'000; ++i) {
    source += (i ? ", int a" : "int a") + std::to_string(i);
    expected += (i ? ", int a" : "int a") + std::to_string(i) + " ";
  }
  EXPECT_EQ(plain_output(source + ") { }\n"), expected + ");\n");
}

TEST(Stress, HundredThousandOldStyleParametersDeclaredBackwards) {
  constexpr int kCount = 100'000;
  std::string source = "f(";
  std::string expected = "int f ( ";
  for (int i = 0; i < kCount; ++i) {
    source += (i ? ", a" : "a") + std::to_string(i);
    expected += (i ? ", long a" : "long a") + std::to_string(i) + " ";
  }
  source += ")\n";
  for (int i = kCount - 1; i >= 0; --i) source += "long a" + std::to_string(i) + ";\n";
  EXPECT_EQ(plain_output(source + "{ }\n"), expected + ");\n");
}

// The work of matching old-style declarations to parameters grows with
// their number, not with its square: counted in the matcher's probes at n
// and 4n parameters, declared in reverse order (the worst order for a scan).
std::uint64_t match_probes_for(int count) {
  std::string source;
  for (int i = 0; i < count; ++i) source += (i ? ", a" : "a") + std::to_string(i);
  source += ")\n";
  for (int i = count - 1; i >= 0; --i) source += "long a" + std::to_string(i) + ";\n";
  source += "{ }\n";
  InputStream in(source);
  ReaderState state;
  ParameterParser parser;
  const ParseResult result = parse_parameters(parser, in, state, "f");
  EXPECT_EQ(result.kind, ParseKind::PARAMETER_LIST);
  return parser.match_probes;
}

TEST(Stress, OldStyleMatchingGrowsLinearly) {
  const std::uint64_t small = match_probes_for(5'000);
  const std::uint64_t large = match_probes_for(20'000);
  EXPECT_GT(small, 0u);
  // Linear work gives 4; a quadratic matcher gives about 16.
  EXPECT_LE(static_cast<double>(large) / static_cast<double>(small), 4.5) << small << " " << large;
}

// The tables of names (typedefs, macros, -D and -U settings, -w's names)
// place a text by the high bits of its digest and walk on to the next free
// place: names that differ in a byte or two, as generated code and a
// configuration's names do, must not cluster, or each insert walks a long
// run and learning n names costs n squared. Counted over 80,000 names of
// each pattern in a table of 2^18 places, filled to under a half as the
// tables fill theirs.
TEST(Stress, SimilarNamesSpreadOverATable) {
  constexpr std::size_t kNames = 80'000;
  constexpr std::size_t kPlaces = std::size_t{1} << 18;
  for (const std::string_view prefix : {"t", "f", "CONFIG_", "name_", "", "SOME_LONGER_PREFIX_"}) {
    std::vector<bool> taken(kPlaces);
    std::size_t steps = 0;
    for (std::size_t i = 0; i < kNames; ++i) {
      const std::string name = std::string(prefix) + std::to_string(i);
      std::size_t at = static_cast<std::size_t>(text_digest(name) >> 7) & (kPlaces - 1);
      for (; taken[at]; at = (at + 1) & (kPlaces - 1)) ++steps;
      taken[at] = true;
    }
    // Well spread, about a fifth of a step an insert; clustered, hundreds.
    EXPECT_LT(static_cast<double>(steps) / kNames, 1.0) << prefix;
  }
}

TEST(Stress, MillionWordsOfUnbalancedParentheses) {
  const std::string words = repeat(" w", 1'000'000);
  EXPECT_EQ(plain_output("int g(void) { }\nint f(" + words), "int g ( void );\n");
  EXPECT_EQ(plain_output("int g(void) { }\nint f(a)" + words), "int g ( void );\n");
  EXPECT_EQ(plain_output("int f(" + repeat("(", 1'000'000) + words), "");
}

TEST(Stress, MillionWordDeclaration) {
  const std::string words = repeat("w ", 1'000'000);
  EXPECT_EQ(plain_output(words + "f(void) { }\n"), words + "f ( void );\n");
}

TEST(Stress, MillionDeepNesting) {
  const std::string braces = repeat("{", 1'000'000) + repeat("}", 1'000'000);
  EXPECT_EQ(plain_output("int f(void) " + braces + "\nint g(void) { }\n"),
            "int f ( void );\nint g ( void );\n");
  EXPECT_EQ(plain_output("int f(void) " + repeat("{", 1'000'000)), "");
  const std::string parens = repeat("(", 1'000'000) + repeat(")", 1'000'000);
  EXPECT_EQ(plain_output("int f(" + parens + ") { }\n"), "int f ( " + parens + ");\n");
}

// With -c -u, a line is left out only when it repeats one under the same
// branches of the same written groups, however deep they nest; include
// guards and groups that -D decides are no written groups.
TEST(Stress, LinesOnceUnderTenThousandNestedGroups) {
  constexpr int kDepth = 10'000;
  std::string source = "#ifndef G_H\n#define G_H\n";
  std::string expected;
  std::size_t written = 0;
  for (int i = 0; i < kDepth; ++i) {
    if (i % 3 == 1) {
      source += "#ifdef D\n";
      continue;
    }
    source += "#ifdef L" + std::to_string(i) + "\n";
    expected += "#ifdef L" + std::to_string(i) + "\n";
    ++written;
  }
  source += "int f(void) { }\nint f(void) { }\n#ifdef D\nint f(void) { }\n#endif\n";
  source += "#else\nint f(void) { }\nint f(void) { }\n";
  source += repeat("#endif\n", static_cast<std::size_t>(kDepth) + 1);
  expected += "int f ( void );\n#else\nint f ( void );\n" + repeat("#endif\n", written);
  EXPECT_EQ(plain_output(source, {"-p", "-c", "-u", "-DD"}), expected);
}

// -D and -U decide a condition however deeply its parentheses, unary
// operators and "?:" nest, as far as 256 levels; one nested deeper is
// unreadable, and so unknown: its branch is read, and the reading goes on.
TEST(Stress, MillionDeepCondition) {
  const std::string body = "\nint f(void) { }\n#endif\nint g(void) { }\n";
  const std::string both = "int f ( void );\nint g ( void );\n";
  const auto parenthesised = [](std::size_t levels) {
    return repeat("(", levels) + "X" + repeat(")", levels);
  };
  EXPECT_EQ(plain_output("#if " + parenthesised(256) + body, {"-p", "-UX"}), "int g ( void );\n");
  EXPECT_EQ(plain_output("#if " + repeat("!", 256) + "X" + body, {"-p", "-UX"}),
            "int g ( void );\n");
  EXPECT_EQ(
      plain_output("#if " + repeat("X ? ", 256) + "0" + repeat(" : 1", 256) + body, {"-p", "-DX"}),
      "int g ( void );\n");
  for (const std::string& condition :
       {parenthesised(1'000'000), repeat("!", 1'000'000) + "X", repeat("- ", 1'000'000) + "X",
        repeat("X ? ", 1'000'000) + "0" + repeat(" : 1", 1'000'000)}) {
    EXPECT_EQ(plain_output("#if " + condition + body, {"-p", "-UX"}), both);
  }
}

// A configuration given in full on the command line, as a build may give
// every option of its configuration: each name defined, then undefined by
// a later -U (the later holds) when its number is odd.
TEST(Stress, TwoHundredThousandMacroSettings) {
  constexpr int kNames = 200'000;
  std::vector<std::string> settings;
  for (int i = 0; i < kNames; ++i) settings.push_back("-DCONFIG_" + std::to_string(i) + "=2");
  for (int i = 1; i < kNames; i += 2) settings.push_back("-UCONFIG_" + std::to_string(i));
  std::vector<std::string_view> args = {"-p"};
  args.insert(args.end(), settings.begin(), settings.end());
  std::string source;
  std::string expected;
  for (int i = 0; i < kNames; i += 997) {
    const std::string n = std::to_string(i);
    source += "#if CONFIG_" + n + " == 2\nint on" + n + "(void) { }\n#else\nint off" + n +
              "(void) { }\n#endif\n";
    expected += (i % 2 == 0 ? "int on" : "int off") + n + " ( void );\n";
  }
  EXPECT_EQ(plain_output(source, args), expected);
}

TEST(Stress, NulBytesAndEveryByteValue) {
  EXPECT_EQ(plain_output(std::string(1 << 16, '\0')), "");
  std::string every;
  for (int c = 0; c < 256; ++c) every.push_back(static_cast<char>(c));
  EXPECT_EQ(plain_output(every), "");  // the double quote opens a literal that never ends
  EXPECT_EQ(plain_output("int f\0(void) { }\n"s), "int f ( void );\n");
  EXPECT_EQ(plain_output("int f(\0) { }\n"s), "int f ( int );\n");
}

struct EndCase {
  const char* name;
  std::string input;
  std::string expected;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class InputEnds : public testing::TestWithParam<EndCase> {};

TEST_P(InputEnds, KeepsWhatCameBefore) {
  EXPECT_EQ(plain_output(GetParam().input), GetParam().expected);
}

const std::string kBefore = "int f(void) { }\n";
const std::string kPrinted = "int f ( void );\n";

INSTANTIATE_TEST_SUITE_P(
    Stress, InputEnds,
    testing::Values(
        EndCase{"inside_comment", kBefore + "int g(void) /* { }", kPrinted},
        EndCase{"inside_literal", kBefore + "int g(void) { \"}", kPrinted},
        EndCase{"inside_char_literal", kBefore + "int g('", kPrinted},
        EndCase{"inside_preprocessor_line", kBefore + "#define X \\\n int g(void) { }", kPrinted},
        EndCase{"inside_brace_block", kBefore + "int g(void) { {", kPrinted},
        EndCase{"inside_parameter_list", kBefore + "int g(int a, char", kPrinted},
        EndCase{"inside_declarations", kBefore + "int g(a) int a;", kPrinted},
        EndCase{"after_slash", kBefore + "int g /", kPrinted},
        EndCase{"after_backslash", kBefore + "int g(void) \\", kPrinted},
        EndCase{"crlf_continued_directives",
                "#define A \\\r\n  int x(void) { }\r\n#if B \\\r\n\r\nint f(void)\r\n{\r\n}\r\n",
                kPrinted}),
    [](const testing::TestParamInfo<EndCase>& case_info) {
      return std::string(case_info.param.name);
    });

}  // namespace
}  // namespace dclsift
