// The bulk reader against the plain byte-at-a-time reader: on every golden
// input, the fuzzing corpus, and inputs built to put the bytes that matter
// at the edges of a buffer fill, read through buffers of the real sizes and
// of tiny ones. Both must give the same tokens, with the same line number
// after each, and the same output from a whole run. And runs held against
// each other: options that add warnings, comments or spaces, or leave out a
// word that stands nowhere, change nothing else; what -D and -U decide reads
// as if it were not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "lex/byte_scan.h"
#include "lex/tokenizer.h"

namespace dclsift {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The buffer sizes that inputs are read through: tiny ones, the 512-byte
// fallback, standard input's and the named files' buffers.
const std::vector<std::size_t> kBufferSizes = {1, 2, 3, 17, 512, 8192, 20480};

struct Trace {
  std::vector<std::string> tokens;  // each token, "skip:" marking a skip_statement
  std::vector<std::int64_t> lines;  // the stream's line right after each
  std::int64_t last_line = 0;       // once the input has ended
  bool at_line_start = false;
  int literal_quote = 0;
  std::uint64_t literals = 0;

  bool operator==(const Trace&) const = default;
};

// Reads `input` to its end through a buffer of `size` bytes, along one path.
// Every fifth read is a skip_statement, as the scanner mixes the two.
Trace trace(std::string_view input, std::size_t size, bool reference, bool counts_lines = true) {
  std::vector<unsigned char> buffer(size);
  InputStream in(input, buffer);
  in.use_reference_path(reference);
  in.count_lines(counts_lines ? newline_counter() : nullptr);
  ReaderState state;
  Token token;
  Trace result;
  for (std::size_t i = 0;; ++i) {
    const bool skip = i % 5 == 4;
    if ((skip ? skip_statement(token, in, state) : next_token(token, in, state)) < 0) break;
    result.tokens.push_back(skip ? "skip:" + std::string(token.text) : std::string(token.text));
    result.lines.push_back(in.line());
  }
  result.last_line = in.line();
  result.at_line_start = state.at_line_start;
  result.literal_quote = state.literal_quote;
  result.literals = state.literals;
  return result;
}

struct RunOutcome {
  int status = 0;
  std::string out;
  std::string err;
  bool operator==(const RunOutcome&) const = default;
};

// A whole run with `options` on `input` as standard input.
RunOutcome run_on(std::string_view input, std::size_t size, bool reference,
                  std::string_view options) {
  std::vector<unsigned char> buffer(size);
  InputStream in(input, buffer);
  in.use_reference_path(reference);
  RunOutcome outcome;
  {
    OutputSink out(outcome.out);
    OutputSink err(outcome.err);
    // The options are words apart: "-nscw -DX -UY".
    std::vector<std::string> words;
    for (std::size_t at = 0; at < options.size();) {
      const std::size_t end = std::min(options.find(' ', at), options.size());
      words.emplace_back(options.substr(at, end - at));
      at = end + 1;
    }
    const std::vector<std::string_view> args(words.begin(), words.end());
    outcome.status = run(args, in, out, err);
  }
  return outcome;
}

// Compares the two paths on `input` through buffers of `sizes` bytes.
void expect_same_reading(std::string_view input, const std::string& what,
                         const std::vector<std::size_t>& sizes = kBufferSizes) {
  const Trace expected = trace(input, input.size() + 1, true);
  // Without -s the heads of static functions are read but not written; -w
  // warns about what was read; with -c the directives are read as well, on
  // both paths.
  const RunOutcome expected_run = run_on(input, input.size() + 1, true, "-ns");
  const RunOutcome expected_default = run_on(input, input.size() + 1, true, "-w");
  const RunOutcome expected_conditions = run_on(input, input.size() + 1, true, "-nscw");
  // With -D and -U the conditions are decided, and branches passed over.
  const RunOutcome expected_decided =
      run_on(input, input.size() + 1, true, "-nscw -DA -DX=3 -UB -U__cplusplus");
  // Conditions that only decide observe nothing of the reading.
  const RunOutcome expected_only_decided =
      run_on(input, input.size() + 1, true, "-ns -DA -DX=3 -UB -U__cplusplus");
  // Without -n and -w no lines are counted, and without -s the lists of
  // static heads keep no words.
  const RunOutcome expected_uncounted = run_on(input, input.size() + 1, true, "-c");
  // Without -s, plain static heads are passed over at once, under every
  // option that reads the conditions.
  const RunOutcome expected_statics_passed =
      run_on(input, input.size() + 1, true, "-ncw -DA -DX=3 -UB -U__cplusplus");
  for (const std::size_t size : sizes) {
    const Trace actual = trace(input, size, false);
    ASSERT_EQ(actual.tokens, expected.tokens) << what << ", buffer of " << size;
    ASSERT_EQ(actual.lines, expected.lines) << what << ", buffer of " << size;
    ASSERT_EQ(actual, expected) << what << ", buffer of " << size << ": state at the end";
    Trace uncounted = trace(input, size, false, false);
    uncounted.lines = expected.lines;
    uncounted.last_line = expected.last_line;
    ASSERT_EQ(uncounted, expected) << what << ", buffer of " << size << ", lines not counted";
    ASSERT_EQ(run_on(input, size, false, "-c"), expected_uncounted)
        << what << ", buffer of " << size << ", with -c alone";
    ASSERT_EQ(run_on(input, size, false, "-ns"), expected_run) << what << ", buffer of " << size;
    ASSERT_EQ(run_on(input, size, false, "-w"), expected_default)
        << what << ", buffer of " << size << ", with -w";
    ASSERT_EQ(run_on(input, size, false, "-nscw"), expected_conditions)
        << what << ", buffer of " << size << ", with -c";
    ASSERT_EQ(run_on(input, size, false, "-nscw -DA -DX=3 -UB -U__cplusplus"), expected_decided)
        << what << ", buffer of " << size << ", with -D and -U";
    ASSERT_EQ(run_on(input, size, false, "-ns -DA -DX=3 -UB -U__cplusplus"), expected_only_decided)
        << what << ", buffer of " << size << ", with -D and -U alone";
    ASSERT_EQ(run_on(input, size, false, "-ncw -DA -DX=3 -UB -U__cplusplus"),
              expected_statics_passed)
        << what << ", buffer of " << size << ", statics left out";
  }
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool is_golden_input(const fs::path& path) {
  const std::string name = path.filename().string();
  return name != "args" && name != "redirect" && name != "skip-on-windows" &&
         !name.starts_with("expected.") && !name.starts_with("actual.");
}

TEST(Differential, GoldenInputs) {
  std::size_t inputs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(DCLSIFT_GOLDEN_DIR)) {
    if (!entry.is_regular_file() || !is_golden_input(entry.path())) continue;
    expect_same_reading(read_file(entry.path()), entry.path().string());
    ++inputs;
  }
  EXPECT_GT(inputs, 0u) << "no golden inputs found";
}

TEST(Differential, FuzzCorpus) {
  std::size_t inputs = 0;
  for (const auto& entry : fs::directory_iterator(DCLSIFT_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    expect_same_reading(read_file(entry.path()), entry.path().string());
    ++inputs;
  }
  EXPECT_GT(inputs, 0u) << "no corpus inputs found";
}

// Calls `check` with the path of each golden input and each corpus input;
// returns how many there were.
template <class Check>
std::size_t for_each_input(Check&& check) {
  std::size_t inputs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(DCLSIFT_GOLDEN_DIR)) {
    if (!entry.is_regular_file() || !is_golden_input(entry.path())) continue;
    check(entry.path());
    ++inputs;
  }
  for (const auto& entry : fs::directory_iterator(DCLSIFT_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    check(entry.path());
    ++inputs;
  }
  return inputs;
}

// -w and -W only add warnings: standard output and the status stay as they
// are without them, with and without -c.
TEST(Warnings, LeaveTheOutputAsItIs) {
  const std::size_t inputs = for_each_input([](const fs::path& path) {
    const std::string input = read_file(path);
    for (const auto& [plain, warned] : {std::pair{"-ns", "-nsw"}, std::pair{"-nsc", "-nscw"}}) {
      const RunOutcome without = run_on(input, 20480, false, plain);
      const RunOutcome with = run_on(input, 20480, false, warned);
      ASSERT_EQ(with.out, without.out) << path << " " << warned;
      ASSERT_EQ(with.status, without.status) << path << " " << warned;
    }
  });
  EXPECT_GT(inputs, 0u);
}

// `text` without spaces and tabs.
std::string without_spaces(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t') kept.push_back(c);
  }
  return kept;
}

// `text` without the line-number comments that -n puts before prototypes.
std::string without_line_comments(std::string_view text) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at) + 1, text.size());
    std::string_view line = text.substr(at, end - at);
    const std::size_t close = line.find(" */ ");
    if (line.starts_with("/*") && close != std::string_view::npos &&
        line.substr(2, close - 2).find_first_not_of(" 0123456789") == std::string_view::npos) {
      line.remove_prefix(close + 4);
    }
    kept.append(line);
    at = end;
  }
  return kept;
}

// Options that change one thing change nothing else: a -x word that stands
// in no input leaves every line as it is, -t changes only spaces, -n only
// adds its comments; with the other options around them.
TEST(Options, ChangeOnlyWhatTheyAreFor) {
  struct Case {
    const char* without;
    const char* with;
    std::string (*seen)(std::string_view);  // what must stay the same
  };
  const auto whole = [](std::string_view text) { return std::string(text); };
  const Case cases[] = {
      {"-s", "-s -x zz_nowhere_zz", whole},
      {"-p", "-p -x zz_nowhere_zz", whole},
      {"-nc", "-nc -x zz_nowhere_zz", whole},
      {"-p -u", "-p -u -x zz_nowhere_zz", whole},
      {"-s", "-s -t", without_spaces},
      {"-p -c", "-p -c -t", without_spaces},
      {"-s -x UNUSED", "-s -x UNUSED -t", without_spaces},
      {"-s", "-sn", without_line_comments},
      {"-p -c -t", "-p -c -t -n", without_line_comments},
  };
  const std::size_t inputs = for_each_input([&](const fs::path& path) {
    const std::string input = read_file(path);
    for (const Case& c : cases) {
      const RunOutcome without = run_on(input, 20480, false, c.without);
      const RunOutcome with = run_on(input, 20480, false, c.with);
      ASSERT_EQ(c.seen(with.out), c.seen(without.out)) << path << " " << c.with;
      ASSERT_EQ(with.status, without.status) << path << " " << c.with;
    }
  });
  EXPECT_GT(inputs, 0u);
}

// Random #if groups for `Options.BranchesDecidedFalseAreAsIfAbsent`: each
// branch a condition on A, B or C and pieces of code, some of which leave a
// brace, a head or an initializer open for a later piece to close.
struct RandomGroups {
  struct Condition {
    enum Kind { defined, not_defined, greater_than_one, zero } kind;
    char name;
  };
  struct Branch;
  struct Item {
    std::string code;              // a piece of code, or
    std::vector<Branch> branches;  // a group ("#else" has no condition)
  };
  struct Branch {
    std::optional<Condition> condition;
    std::vector<Item> items;
  };

  std::mt19937 random;
  int pieces = 0;

  std::size_t below(std::size_t n) { return random() % n; }

  std::string piece() {
    const std::string n = std::to_string(++pieces);
    const char* const forms[] = {"int f@(int a) { return a; }\n",
                                 "static int t@[] = {\n",
                                 "\t{ 1,\n",
                                 "\t}, 0 };\n",
                                 "int h@(int a,\n",
                                 "\tint b) { return b; }\n",
                                 "}\n",
                                 "g@(x) int x; { return x; }\n",
                                 "typedef int ty@;\nvoid v@(ty@ p) { }\n"};
    std::string code = forms[below(std::size(forms))];
    for (std::size_t at; (at = code.find('@')) != std::string::npos;) code.replace(at, 1, n);
    return code;
  }
  Condition condition() {
    return {static_cast<Condition::Kind>(below(4)), static_cast<char>('A' + below(3))};
  }
  std::vector<Item> items(int depth) {
    std::vector<Item> made(1 + below(4));
    for (Item& item : made) {
      if (depth == 3 || below(100) >= 45) {
        item.code = piece();
        continue;
      }
      const std::size_t branches = 1 + below(3);
      for (std::size_t b = 0; b < branches; ++b) {
        item.branches.push_back({condition(), items(depth + 1)});
      }
      if (below(2) == 0) item.branches.push_back({std::nullopt, items(depth + 1)});
    }
    return made;
  }
};

// The value of `condition` where -D and -U gave `settings` ('U' for -U, a
// digit for -D): false, true or unknown (nullopt).
std::optional<bool> decided(const RandomGroups::Condition& condition, const std::string& settings) {
  using Condition = RandomGroups::Condition;
  const char setting = settings[static_cast<std::size_t>(condition.name - 'A')];
  if (condition.kind == Condition::zero) return false;
  if (setting == '?') return std::nullopt;
  const int value = setting == 'U' ? 0 : setting - '0';
  switch (condition.kind) {
    case Condition::defined:
      return setting != 'U';
    case Condition::not_defined:
      return setting == 'U';
    default:
      return value > 1;
  }
}

// The source of a branch's line and of its items.
std::string render(const std::vector<RandomGroups::Item>& items, const std::string* settings);

// The line that begins `branch`, "#if" for the first one written.
std::string branch_line(const RandomGroups::Branch& branch, bool first) {
  using Condition = RandomGroups::Condition;
  if (!branch.condition) return "#else\n";
  const Condition& c = *branch.condition;
  const char* const tests[] = {"defined ", "!defined ", "", "0"};
  std::string line = first ? "#if " : "#elif ";
  line += tests[c.kind];
  if (c.kind != Condition::zero) line += c.name;
  line += c.kind == Condition::greater_than_one ? " > 1\n" : "\n";
  return line;
}

// As many empty lines as the source of `branch` takes, its line included.
std::string blank_branch(const RandomGroups::Branch& branch) {
  const std::string source = render(branch.items, nullptr);
  return std::string(1 + static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')),
                     '\n');
}

// The source of `items`; with `settings`, the groups as the settings leave
// them: the branches decided false before the first one decided true are
// taken out, and a group whose first branch left is decided true (or is an
// "#else") is replaced by that branch's text. What is taken out leaves its
// lines empty, so that every line keeps its number.
std::string render(const std::vector<RandomGroups::Item>& items, const std::string* settings) {
  std::string text;
  for (const RandomGroups::Item& item : items) {
    if (item.branches.empty()) {
      text += item.code;
      continue;
    }
    // Which branches stay: none decided false before the first decided true,
    // and only the first one left when it reads as the group's text alone.
    std::vector<bool> kept;
    bool decided_true = false;
    bool content = false;  // the first branch kept reads as the group's text alone
    for (const RandomGroups::Branch& branch : item.branches) {
      std::optional<bool> value;
      if (settings != nullptr && !decided_true && branch.condition) {
        value = decided(*branch.condition, *settings);
      }
      const bool first_kept = std::find(kept.begin(), kept.end(), true) == kept.end();
      kept.push_back(value != false && !(content && settings != nullptr));
      if (kept.back() && first_kept && settings != nullptr) {
        content = value == true || !branch.condition;
      }
      decided_true = decided_true || value == true;
    }
    // The first branch written opens the group on the group's first line,
    // which the warnings name.
    bool first = true;
    std::string blanks;  // the branches taken out before it
    for (std::size_t b = 0; b < item.branches.size(); ++b) {
      const RandomGroups::Branch& branch = item.branches[b];
      if (!kept[b]) {
        (first ? blanks : text) += blank_branch(branch);
        continue;
      }
      if (content) {
        text += blanks + "\n";
      } else if (first && !blanks.empty()) {
        text += branch_line(branch, true) + blanks.substr(1) + "\n";
      } else {
        text += branch_line(branch, first);
      }
      text += render(branch.items, settings);
      first = false;
      blanks.clear();
    }
    text += blanks;
    text += content || first ? "\n" : "#endif\n";
  }
  return text;
}

// A branch that -D and -U decide false is passed over as if it were not
// there, and a group decided true in the first branch read reads as that
// branch's text alone: random groups read with the settings give what the
// same groups give rewritten so, whatever the earlier branches left open,
// the warnings and line numbers included.
TEST(Options, BranchesDecidedFalseAreAsIfAbsent) {
  RandomGroups groups{std::mt19937(20261226)};
  for (int round = 0; round < 400; ++round) {
    groups.pieces = 0;
    const std::vector<RandomGroups::Item> items = groups.items(0);
    std::string settings;  // for A, B and C: '?' (none), 'U', or a -D value
    std::string options;
    for (char name = 'A'; name <= 'C'; ++name) {
      const char setting = "?UU012"[groups.below(6)];
      settings += setting;
      if (setting == 'U') options += " -U"s + name;
      if (setting >= '0' && setting <= '9') options += " -D"s + name + "=" + setting;
    }
    if (options.empty()) options = " -UZ";
    const std::string source = render(items, nullptr);
    const std::string as_decided = render(items, &settings);
    for (const char* base : {"-p -c", "-p -s -c -u", "-p -w", "-p -n -c -w"}) {
      const std::string given = base + options;
      const RunOutcome read = run_on(source, 20480, false, given);
      const RunOutcome rewritten = run_on(as_decided, 20480, false, given);
      ASSERT_EQ(read.out, rewritten.out) << given << "\n" << source;
      ASSERT_EQ(read.err, rewritten.err) << given << "\n" << source;
    }
  }
}

// The lines of `text` that hold `part`, in order.
std::vector<std::string> lines_holding(std::string_view text, std::string_view part) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.find(part) != std::string_view::npos) lines.emplace_back(line);
    at = end + 1;
  }
  return lines;
}

// A static head's list, whose prototype is not written without -s, keeps
// less of itself than a written one; the warnings about old-style
// parameters read from it must be the same as when -s writes it.
TEST(Warnings, OldStyleParametersCheckedAlikeWrittenOrNot) {
  const std::size_t inputs = for_each_input([](const fs::path& path) {
    const std::string input = read_file(path);
    const RunOutcome unwritten = run_on(input, 20480, false, "-w");
    const RunOutcome written = run_on(input, 20480, false, "-ws");
    ASSERT_EQ(lines_holding(unwritten.err, "' has type '"),
              lines_holding(written.err, "' has type '"))
        << path;
  });
  EXPECT_GT(inputs, 0u);
}

// What stands before a piece: each of the reader's contexts.
const std::vector<std::string> kContexts = {
    "",
    "int f(",
    "f(a) int a; ",
    "{ ",
    "/* ",
    "// ",
    "\"",
    "'",
    "#define X ",
    "\n  #if ",
    "x = ",
    "__attribute__((",
    "typedef char ",
};

// The pieces that matter to the reader, alone and split across a fill.
const std::vector<std::string> kPieces = {
    "*/",
    "/*",
    "//",
    "*",
    "/",
    "\\",
    "\\\n",
    "\\\r\n",
    "\r\n",
    "\n#",
    "\n#x",
    "\n  #",
    "\n\t#",
    "\n/**/#",
    "'",
    "\"",
    "\\'",
    "\\\\'",
    "{",
    "}",
    ";",
    "{}",
    "(",
    ")",
    ",",
    "\n",
    "\0"s,
    "\nstatic int s(int a)\n{ }\n",
    "static s(a){",
    "a\nb",
    "\n\n",
    "/\n",
    "//*",
    "/**/",
    "//'\n",
    "// /*\n",
    "\\\\\n",
    "\r",
    "__attribute__((\"s\")) int",
    "))",
    "__declspec(x) f(void) { }",
    "\n#if A\n{\n#else\n{\n#endif\n",
    "\n#ifdef B\nint g(int a)\n#else\nint g(a) int a;\n#endif\n",
    "\n#define M(a) void a(int w)\nM(cb) { }\n",
    "\n#define D(a) int a(void) { }\nstatic D(x)\n",
    "\n#define J(a) \\\n\tint a(void) \\\n\t{ }\nJ(x) int k(void) { }\n",
    "\n# /**/ define\\\nM(a)\nM(\n#undef M\n) { }\n",
    "'won\n",
    "\"cut\\\nstill\n",
    "extern \"C\" {\n",
    "extern \"C\" int e(int a) { }\n",
    "f(2, 3) g(x[N(y)])",
};

// A filler of `length` bytes that is ordinary in every context.
std::string filler(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(i % 7 == 6 ? ' ' : "abcxyz_"[i % 7]);
  return text;
}

TEST(Differential, PiecesAtFillEdges) {
  for (const std::string& context : kContexts) {
    for (const std::string& piece : kPieces) {
      for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                     std::size_t{17}, std::size_t{512}, std::size_t{20480}}) {
        // The piece's first byte lands on the fill's last, then first byte.
        for (const std::size_t at : {size - 1, size, size + 1}) {
          if (at < context.size()) continue;
          const std::string input = context + filler(at - context.size()) + piece +
                                    " tail */ \" ' }\n" + piece + "g(b) { }\n";
          expect_same_reading(
              input, "context '" + context + "', piece '" + piece + "' at " + std::to_string(at),
              {size});
        }
      }
    }
  }
}

// Heads whose parameter lists are read at once when they are plain names and
// characters in hand, and one by one when anything in them is not: each
// head begins at every offset of a 17-byte fill and of a 512-byte one.
TEST(Differential, ParameterListsAtFillEdges) {
  const std::vector<std::string> heads = {
      "int f(int a, char *b) { }\n",
      "f(a, b, c) int a; char b; { }\n",
      "int f() { }\n",
      "int f(a,) { }\n",
      "int f(,a) { }\n",
      "int f(\n  unsigned long x,\n  struct s *p[3]) { }\n",
      "int f( a ) { }\n",
      "int f(a\\\nb) { }\n",
      "int f(a /* ) */, b) { }\n",
      "int f(a, \"s)\") { }\n",
      "int f(int (*g)(int), int b) { }\n",
      "int f(a; b) { }\n",
      "int f(a\n#define X )\n) { }\n",
      "int f(caf\xc3\xa9 x, \x01) { }\n",
      "int f(a\0b) { }\n"s,
      "__printf(2, 3) int p(int a) { }\n",
      "BIT_OP(band, &=)\n",
      "static const char *names[COUNT_OF(t)];\n",
      "#define CB(n) void n(int w)\nCB(menubar_cb) { }\nint CB(a) int a; { }\n",
      "#define DEF(n) int n(void) { }\nstatic DEF(x, \"y\")\n",
      "extern int e(int a) { }\nextern \"C\" {\nint in_c(void) { }\n}\n",
      "static f() { }\n",
      "EXPORT(f);\n",
      "static inline const struct s *g(void) { }\n",
      "static unsigned long *\nplain(a, b,\n\tchar *c, ...)\n{\n#if A\n}\n#else\n}\n#endif\n",
      "static int in_brackets(char b[16]) { }\nstatic int number(1) { }\n",
      "static int attributed(int a) __attribute__((x)) { }\nstatic int *(parens)(void) { }\n",
      "static int CB(z) { }\nstatic int sizeof(int a) { }\nstatic int declared(void);\n",
      "static\tint\ncrlf(int a)\r\n{ }\nstatic int spaced ( void ) { }\n",
      "int declared(int a, char *b);\nvoid *\nspaced ( void ) ;\nint (later)(x);\nT f(a) ;\n",
      "inline int h(int x) { }\n",
      "typedef unsigned char u8;\n",
      "int __attribute__((x)) k(a) int a; { }\n",
      "extern int x, y;\n",
      "int v = 3;\n",
      "}\n",
      "struct s { int a; } t;\n",
  };
  std::string all;
  for (const std::string& head : heads) all += head;
  for (const std::size_t size : {std::size_t{17}, std::size_t{512}}) {
    for (std::size_t at = 0; at < size; ++at) {
      expect_same_reading(filler(at) + ";\n" + all, "heads after " + std::to_string(at) + " bytes",
                          {size});
    }
  }
}

// Typedef statements, read token by token or in runs of plain tokens in hand
// whose texts are kept while the bytes may go: what they teach shows in the
// old-style definitions after them. Each begins at every offset of a 17-byte
// fill and of a 512-byte one.
TEST(Differential, TypedefsAtFillEdges) {
  const std::string long_name(5000, 'n');
  const std::string typedefs =
      "typedef unsigned char u8;\n"
      "typedef short s16, *ps16;\n"
      "typedef char /* c */ c8;\n"
      "typedef u8 (*cb)(int), t8;\n"
      "typedef struct s { int a; } st;\n"
      "typedef float\nreal;\n"
      "typedef char \"lit\" x;\n"
      "typedef signed char sc\n#define Z 1\n;\n"
      "typedef unsigned char " +
      long_name +
      ", after_long;\n"
      "typedef u8 k8 // c\n;\n";
  const std::string uses =
      "int g(a, b, c, d, e, f, h, i, j) u8 a; s16 b; c8 c; t8 d; real e; sc f; " + long_name +
      " h; after_long i; k8 j; { }\n";
  for (const std::size_t size : {std::size_t{17}, std::size_t{512}}) {
    for (std::size_t at = 0; at < size; ++at) {
      expect_same_reading(filler(at) + ";\n" + typedefs + uses,
                          "typedefs after " + std::to_string(at) + " bytes", {size});
    }
  }
}

TEST(Differential, RandomInputs) {
  std::mt19937 random(20261223);
  const std::vector<std::string> words = {
      "int",
      "char",
      "float",
      "register",
      "static",
      "f",
      "a",
      "b",
      "(",
      ")",
      ",",
      ";",
      "{",
      "}",
      "*",
      "[",
      "]",
      "/*",
      "*/",
      "//",
      "/",
      "\\",
      "'",
      "\"",
      "\n",
      "\r\n",
      " ",
      "\t",
      "#",
      "\n#x",
      "0",
      "=",
      "$",
      "\n#define M(",
      "\n#define D(a) {",
      "\n#undef M\n",
      "M",
      "D",
      "extern",
      "\"C\"",
      "&",
      "2",
      "\xc3\xa9",
      "\0"s,
      "\\\n",
      "**/",
      "/**",
      "{{",
      "}}",
      "__attribute__",
      "typedef",
      "if",
      "...",
      "\n#if X\n",
      "\n#else\n",
      "\n#endif\n",
      "\n#ifndef G\n#define G\n",
      "\n  #  elif Y /* c */ \\\n Z\n",
      // Groups that -U B and "#if 0" decide false, passed over unread.
      "\n#if 0\n",
      "\n#ifdef B\n",
      "\n/* a\n#endif */\n",
      "  /* x */ #else\n",
      // Keywords told from the bytes after the "#", and those that only
      // begin like one.
      "\n#ifndef B\n",
      "\n#elifdef B\n",
      "\n#elifndef A\n",
      "\n#ifdefB\n",
      "\n#endif/**/\n",
      "\n#elif\\\n 0\n",
      "\n#endifx\n",
      // A comment after "#endif" or "#else", read in hand when it closes
      // on the bytes in hand: across lines, next to its opening star, or
      // followed by more than the newline.
      "\n#endif /* B */\n",
      "\n#else /* a\n b */ \n",
      "\n#endif /*/ x */\n",
      "\n#endif /* x */ y\n",
      "\n#else\t/**/\t/* */\n",
  };
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 120);
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    for (std::size_t n = length(random); n > 0; --n) input += words[pick(random)];
    expect_same_reading(input, "random input " + std::to_string(round));
  }
}

// Brace blocks and skipped statements dense with literals, comments and
// backslashes, long enough to be read window by window: literals and
// comments that close inside a window, at its last byte, or beyond it.
TEST(Differential, DenseBlocksReadByWindows) {
  std::mt19937 random(64);
  const std::vector<std::string> pieces = {
      "'a'",     "\"s\"", "'\\''",  "\"\\\"\"",  "\\",        "\\\r\n",     "\\\n",
      "/* c */", "/**/",  "/*/ */", "// l\n",    "//\\\nx\n", "{",          "}",
      ";",       "#",     "\n#x\n", "\n  #y\n",  "/",         "*",          "x",
      "  ",      "\n",    "\r\n",   "abc",       "'{'",       "\"}\"",      "/*{*/",
      "//}\n",   "'",     "\"",     "\n#if A\n", "\n#else\n", "\n#endif\n", "\n #elif B\n",
      "int h(",  ")",
  };
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<std::size_t> length(20, 400);
  for (int round = 0; round < 400; ++round) {
    std::string body;
    for (std::size_t n = length(random); n > 0; --n) body += pieces[pick(random)];
    const std::string input =
        (round % 2 == 0 ? "int f(void) {" : "extern int x ") + body + "}\nint g(void) { }\n" + body;
    expect_same_reading(input, "dense input " + std::to_string(round));
  }
}

TEST(Differential, LongRunsCrossManyFills) {
  const std::string body(70000, 'x');
  const std::vector<std::string> inputs = {
      "/*" + body + "\n" + body + "*/ int f(void) { }\n",
      "\"" + body + "\\\"" + body + "\" int f(void) { }\n",
      "#define X " + body + "\\\n" + body + "\nint f(void) { }\n",
      "// " + body + "\\\n" + body + "\nint f(void) { }\n",
      "int f(void) {" + body + "\n{" + body + "}\n#if }\n" + body + "}\n",
      body + "(void) { }\n",
      "int " + body + ", " + body + "; int f(void) { }\n",
  };
  for (const std::string& input : inputs) {
    const Trace expected = trace(input, input.size() + 1, true);
    for (const std::size_t size : {std::size_t{17}, std::size_t{20480}}) {
      EXPECT_EQ(trace(input, size, false), expected) << input.substr(0, 12) << "..., " << size;
    }
  }
}

// Every way of making windows that this build has (the plain one, SSE2, and
// AVX2 where the processor has it) against the plain one, on random bytes
// drawn mostly from the bytes that the scans stop at, or from all bytes.
#ifdef DCLSIFT_VECTOR_SCAN
// The block-body window without its newlines, and the newlines asked apart,
// as the AVX2 walk makes them.
[[gnu::target(DCLSIFT_AVX2_TARGET)]] void block_body_stops_avx2(const unsigned char* p,
                                                                ByteWindow& window,
                                                                std::uint64_t& newlines) {
  window_block_body_stops_avx2(p, window);
  newlines = detail::newlines_avx2(p);
}
#endif

TEST(Differential, EveryWindowFormAgreesWithThePlainOne) {
  std::mt19937 random(11);
  const std::string alphabet = "{}'\"/\\#;\n*xy \r\x80\xff";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  const std::vector<WindowForm> forms = window_forms();
  ASSERT_STREQ(forms.front().name, "scalar");
  std::uniform_int_distribution<int> any_byte(0, 255);
  for (int round = 0; round < 4000; ++round) {
    // Half the rounds draw from all 256 byte values, among them those that
    // share their low four bits with a stop.
    std::string text(kWindowSize, 'x');
    for (char& c : text) {
      c = round % 2 == 0 ? alphabet[pick(random)] : static_cast<char>(any_byte(random));
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t set = 0; set < forms.front().sets.size(); ++set) {
      ByteWindow expected;
      forms.front().sets[set](p, expected);
      for (const WindowForm& form : forms) {
        ByteWindow actual;
        form.sets[set](p, actual);
        ASSERT_EQ(actual.stops, expected.stops) << form.name << ", set " << set;
        ASSERT_EQ(actual.newlines, expected.newlines) << form.name << ", set " << set;
      }
    }
#ifdef DCLSIFT_VECTOR_SCAN
    if (byte_scan_has_avx2()) {
      ByteWindow expected;
      forms.front().sets[0](p, expected);  // the block body's
      ByteWindow stops;
      std::uint64_t newlines = 0;
      block_body_stops_avx2(p, stops, newlines);
      ASSERT_EQ(stops.stops, expected.stops) << "block body without newlines";
      ASSERT_EQ(newlines, expected.newlines) << "newlines asked apart";
    }
#endif
  }
}

// The vector scans against their plain forms, at every offset of random
// bytes drawn mostly from the bytes that the scans stop at.
TEST(Differential, VectorScansAgreeWithPlainScans) {
  std::mt19937 random(7);
  const std::string alphabet = "{}'\"/\\#;\n*xy \rk+m[W\x8b\xfb";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const std::size_t gap = 1 + static_cast<std::size_t>(round) % 97;  // stops every `gap` bytes
    for (std::size_t i = 0; i < 600; ++i)
      text.push_back(i % gap == 0 ? alphabet[pick(random)] : 'x');
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    for (const auto* p = begin; p <= end; ++p) {
      ASSERT_EQ(scan_block_body(p, end), scalar::scan_block_body(p, end));
      ASSERT_EQ(scan_statement(p, end), scalar::scan_statement(p, end));
      ASSERT_EQ(scan_tracked_statement(p, end), scalar::scan_tracked_statement(p, end));
      ASSERT_EQ(scan_comment(p, end), scalar::scan_comment(p, end));
      ASSERT_EQ(scan_literal(p, end, '"'), scalar::scan_literal(p, end, '"'));
      ASSERT_EQ(scan_literal(p, end, '\''), scalar::scan_literal(p, end, '\''));
      ASSERT_EQ(scan_line_comment(p, end), scalar::scan_line_comment(p, end));
      ASSERT_EQ(scan_directive(p, end), scalar::scan_directive(p, end));
      ASSERT_EQ(scan_passed_over(p, end), scalar::scan_passed_over(p, end));
    }
  }
}

// The newline counters against the plain one, for runs of every length up
// to 200 at every offset of random text, with the bytes around the run
// readable and not.
TEST(Differential, NewlineCountersAgreeWithPlainCount) {
  std::mt19937 random(11);
  std::string text;
  for (int i = 0; i < 400; ++i) text.push_back(random() % 5 == 0 ? '\n' : 'x');
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  // And long runs, which the vector counters sum in rounds.
  std::string long_text;
  for (int i = 0; i < 20000; ++i) long_text.push_back(random() % 3 == 0 ? '\n' : 'x');
  const auto* long_begin = reinterpret_cast<const unsigned char*>(long_text.data());
  const auto* long_end = long_begin + long_text.size();
  for (const NewlineCounter count : newline_counters()) {
    for (std::size_t from = 0; from < 70; ++from) {
      for (std::size_t cut = 0; cut < 70; ++cut) {
        const auto* p = long_begin + from;
        const auto* q = long_end - cut;
        ASSERT_EQ(count(p, q, long_begin, long_end), scalar::count_newlines(p, q, p, q))
            << from << ", " << cut;
      }
    }
    for (const auto* p = begin; p <= end; ++p) {
      for (const auto* q = p; q <= end && q - p <= 200; ++q) {
        const std::size_t expected = scalar::count_newlines(p, q, p, q);
        ASSERT_EQ(count(p, q, begin, end), expected) << (p - begin) << ", " << (q - p);
        ASSERT_EQ(count(p, q, p, q), expected) << (p - begin) << ", " << (q - p);
      }
    }
  }
}

// The name scan against its plain form: names of every length up to 40,
// ended by each of the 256 byte values, at every offset of the text.
TEST(Differential, NameScanAgreesWithPlainScan) {
  const std::string letters = "azAZ09_$\x80\xffmQ7";
  for (int ending = 0; ending < 256; ++ending) {
    for (std::size_t length = 0; length <= 40; ++length) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i)
        text.push_back(letters[(i * 7 + length) % letters.size()]);
      text.push_back(static_cast<char>(ending));
      text.append(length % 3 == 0 ? "abc" : "");
      const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
      const auto* end = begin + text.size();
      for (const auto* p = begin; p <= end; ++p) {
        ASSERT_EQ(scan_name(p, end), scalar::scan_name(p, end)) << ending << ", " << length;
      }
    }
  }
}

// The white-space scan against its plain form: runs of white space of every
// length up to 40, ended by each of the 256 byte values, at every offset of
// the text; the byte where it stops and the last newline or carriage return
// before it must agree.
TEST(Differential, WhiteSpaceScanAgreesWithPlainScan) {
  const std::string white = " \t\n\v\f\r  \t\t";
  for (int ending = 0; ending < 256; ++ending) {
    for (std::size_t length = 0; length <= 40; ++length) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i)
        text.push_back(white[(i * 5 + length) % white.size()]);
      text.push_back(static_cast<char>(ending));
      text.append(length % 3 == 0 ? " \n x" : "");
      const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
      const auto* end = begin + text.size();
      for (const auto* p = begin; p <= end; ++p) {
        const unsigned char* last_break = begin;
        const unsigned char* expected_break = begin;
        ASSERT_EQ(scan_white_space(p, end, last_break),
                  scalar::scan_white_space(p, end, expected_break))
            << ending << ", " << length;
        ASSERT_EQ(last_break, expected_break) << ending << ", " << length;
      }
    }
  }
}

// The flat-list scans against the plain one: random runs of the bytes that
// flat lists hold, names with digits first or inside among them, cut by
// each of the 256 byte values, at every offset and length; the byte where
// the scan stops and whether a name before it began with a digit must agree.
TEST(Differential, FlatListScansAgreeWithPlainScan) {
  const std::string alphabet =
      "azAZ_$\x80\xff"
      "09 \t\n*,.aaa  ";
  std::mt19937 random(17);
  for (int ending = 0; ending < 256; ++ending) {
    std::string text;
    for (int i = 0; i < 90; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    text.push_back(static_cast<char>(ending));
    text.append("b1 )");
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    for (const FlatListScan scan : flat_list_scans()) {
      for (const auto* p = begin; p <= end; ++p) {
        const auto rest = static_cast<std::size_t>(end - p);
        for (std::size_t length = 0; length <= rest; length += 1 + length / 8) {
          const auto* const q = p + length;
          bool expected_digit = false;
          bool digit = false;
          const unsigned char* const expected = scalar::scan_flat_list(p, q, expected_digit);
          ASSERT_EQ(scan(p, q, digit), expected) << ending << ", " << (p - begin) << ", " << length;
          ASSERT_EQ(digit, expected_digit) << ending << ", " << (p - begin) << ", " << length;
        }
      }
    }
  }
}

}  // namespace
}  // namespace dclsift
