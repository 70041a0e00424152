// Conditions that -D and -U decide, held against the C compiler's own
// preprocessor: random #if expressions over numbers of both types, a -D
// name, a -U name and a name that neither gives. Where the tool decides a
// condition, the compiler must take the same branch whatever the name that
// neither gives stands for.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lex/decisions.h"
#include "spawn.h"

namespace dclsift {
namespace {

namespace fs = std::filesystem;

// Random expressions from a fixed seed: the same on every machine, as only
// the generator's own output is used.
class Expressions {
 public:
  std::string make(int depth) {
    const std::uint64_t kind = pick(10);
    if (depth == 0 || kind < 3) return atom();
    // Each piece is made in a statement of its own, so that the order in
    // which the random numbers are drawn does not depend on the compiler.
    if (kind < 5) {
      const std::string op = unary_operator();
      return op + "(" + make(depth - 1) + ")";
    }
    if (kind < 9) {
      const std::string op = binary_operator();
      const std::string left = make(depth - 1);
      std::string right = make(depth - 1);
      // No division by zero, which the compiler refuses.
      if (op == "/" || op == "%") right = "(" + right + " | 1)";
      return "(" + left + " " + op + " " + right + ")";
    }
    const std::string condition = make(depth - 1);
    const std::string yes = make(depth - 1);
    const std::string no = make(depth - 1);
    return "(" + condition + " ? " + yes + " : " + no + ")";
  }

 private:
  std::uint64_t pick(std::uint64_t n) { return random_() % n; }
  std::string atom() {
    static const char* const atoms[] = {"0",
                                        "1",
                                        "2",
                                        "7",
                                        "-1",
                                        "0u",
                                        "1u",
                                        "3l",
                                        "10ul",
                                        "0x10",
                                        "010",
                                        "0xFFFFFFFF",
                                        "A",
                                        "B",
                                        "C",
                                        "defined(A)",
                                        "defined B",
                                        "defined C",
                                        "!A",
                                        "0x8000000000000000",
                                        "0xFFFFFFFFFFFFFFFF",
                                        "9223372036854775807"};
    return atoms[pick(std::size(atoms))];
  }
  std::string unary_operator() {
    static const char* const ops[] = {"!", "~", "-", "+"};
    return ops[pick(std::size(ops))];
  }
  std::string binary_operator() {
    static const char* const ops[] = {"*",  "/",  "%",  "+",  "-", "<<", ">>", "<",  ">",
                                      "<=", ">=", "==", "!=", "&", "^",  "|",  "&&", "||"};
    return ops[pick(std::size(ops))];
  }
  std::mt19937_64 random_{20261225};
};

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The markers of the branches that the compiler kept, with `settings` on its
// command line.
std::set<std::string> kept_by_compiler(const fs::path& dir, const std::string& settings) {
  std::vector<std::string> argv = {DCLSIFT_C_COMPILER, "-E", "-P", "-x", "c", "-DA=3", "-UB"};
  argv.push_back(settings);
  argv.push_back("conditions.c");
  const int status = dclsift_tests::run_process(argv, dir, {}, dclsift_tests::Output::file,
                                                dir / "kept.txt", dir / "errors.txt");
  EXPECT_EQ(status, 0) << read_file(dir / "errors.txt");
  std::set<std::string> kept;
  std::ifstream text(dir / "kept.txt");
  for (std::string line; std::getline(text, line);) {
    if (!line.empty()) kept.insert(line);
  }
  return kept;
}

TEST(Decisions, AgreeWithTheCompiler) {
  Expressions expressions;
  std::vector<std::string> conditions;
  std::string source;
  for (int i = 0; i < 800; ++i) {
    conditions.push_back(expressions.make(1 + i % 4));
    const std::string n = std::to_string(i);
    source += "#if " + conditions.back() + "\nyes_" + n + "\n#else\nno_" + n + "\n#endif\n";
  }
  const fs::path dir = fs::path(testing::TempDir()) / "dclsift-conditions-oracle";
  fs::create_directories(dir);
  std::ofstream(dir / "conditions.c", std::ios::binary) << source;
  // C stands for nothing, or for values of both types.
  std::vector<std::set<std::string>> runs;
  for (const char* c : {"-UC", "-DC=0", "-DC=1", "-DC=-1", "-DC=2", "-DC=0u", "-DC=5u"}) {
    runs.push_back(kept_by_compiler(dir, c));
  }
  fs::remove_all(dir);

  MacroSettings settings;
  settings.define("A", "3");
  settings.undefine("B");
  std::size_t decided = 0;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    bool readable = true;
    const Truth truth = decide_condition("if", conditions[i], settings, readable);
    EXPECT_TRUE(readable) << conditions[i];
    if (truth == Truth::unknown) continue;
    ++decided;
    const std::string marker = (truth == Truth::is_true ? "yes_" : "no_") + std::to_string(i);
    for (const auto& kept : runs) {
      EXPECT_EQ(kept.count(marker), 1u) << "#if " << conditions[i];
    }
  }
  // Most of them are decided, or the test would hold little.
  EXPECT_GT(decided, conditions.size() / 2);
}

}  // namespace
}  // namespace dclsift
