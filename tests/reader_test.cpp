// The character reader and the tokenizer, driven from memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lex/bulk_reader.h"
#include "lex/byte_scan.h"
#include "lex/char_reader.h"
#include "lex/conditions.h"
#include "lex/decisions.h"
#include "lex/macros.h"
#include "lex/tokenizer.h"

namespace dclsift {
namespace {

using namespace std::string_literals;

// Everything read_source_char delivers for `input`, up to the end of input,
// and the line where the reading ended.
std::string source_chars(const std::string& input, ReaderState& state, std::int64_t& last_line) {
  InputStream in(input);
  // Counting has to be switched on before the first read, or line() would miss the newlines
  // already passed.
  in.count_lines(newline_counter());
  std::string chars;
  // A negative value marks the end of input; a NUL byte is 0 and is delivered like any other
  // character.
  for (int c; (c = read_source_char(in, state)) >= 0;) chars.push_back(static_cast<char>(c));
  last_line = in.line();
  return chars;
}
// For tests that look at the state left behind and have no use for the line.
std::string source_chars(const std::string& input, ReaderState& state) {
  std::int64_t last_line = 0;
  return source_chars(input, state, last_line);
}

// The name also becomes part of the GoogleTest test name, so it must be unique and made of
// letters, digits and underscores.
struct CharCase {
  const char* name;
  std::string input;
  std::string expected;
  std::int64_t last_line;  // the line where the reading ends
  // Test output names the case instead of dumping its bytes.
  friend void PrintTo(const CharCase& c, std::ostream* os) { *os << c.name; }
};

class SourceChars : public testing::TestWithParam<CharCase> {};

// The same through the bulk reader, reading the input through buffers of
// several sizes, as from a file.
std::string bulk_source_chars(const std::string& input, std::size_t buffer_size, ReaderState& state,
                              std::int64_t& last_line) {
  std::vector<unsigned char> buffer(buffer_size);
  InputStream in(input, buffer);
  in.count_lines(newline_counter());
  std::string chars;
  for (int c; (c = read_source_char_bulk(in, state)) >= 0;) chars.push_back(static_cast<char>(c));
  last_line = in.line();
  return chars;
}

// The plain reader is checked against the expected text first, then the bulk reader against the
// same text and line at each buffer size. Sizes 1 to 7 cut the short inputs in the middle of a
// construct, while 4096 takes each of them in one piece.
TEST_P(SourceChars, DeliversReducedText) {
  ReaderState state;
  std::int64_t line = 0;
  EXPECT_EQ(source_chars(GetParam().input, state, line), GetParam().expected);
  EXPECT_EQ(line, GetParam().last_line);
  for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                 std::size_t{64}, std::size_t{4096}}) {
    // A new state for each size: a literal left open by one reading would otherwise change how the
    // next one begins.
    ReaderState bulk_state;
    EXPECT_EQ(bulk_source_chars(GetParam().input, size, bulk_state, line), GetParam().expected)
        << "through a buffer of " << size;
    EXPECT_EQ(line, GetParam().last_line) << "through a buffer of " << size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, SourceChars,
    testing::Values(CharCase{"comment_joins_letters", "a/* x */b", "ab", 1},
                    CharCase{"comments_in_a_row", "a/**//* \n */b", "ab", 2},
                    CharCase{"slash_star_slash_is_not_closed", "/*/ x */y", "y", 1},
                    CharCase{"slash_star_slash_alone_is_unterminated", "/*/y", "", 1},
                    CharCase{"slash_star_star_slash_is_closed", "/**/z", "z", 1},
                    CharCase{"line_comment_to_end_of_input", "a//b", "a", 1},
                    CharCase{"line_comment_keeps_its_newline", "a// don't\nb", "a\nb", 2},
                    CharCase{"line_comment_before_block_comment", "a//*c*/b", "a", 1},
                    CharCase{"line_comment_holds_block_opening", "a// /*\nb */", "a\nb */", 2},
                    CharCase{"line_comment_continued", "a//x\\\ny\nb", "a\nb", 3},
                    CharCase{"line_comment_continued_crlf", "a//x\\\r\ny\r\nb", "a\nb", 3},
                    CharCase{"doubled_backslash_ends_line_comment", "a//x\\\\\nb", "a\nb", 2},
                    CharCase{"line_comment_inside_block_comment", "a/* // */b", "ab", 1},
                    CharCase{"line_comment_inside_literal", "\"//\"b '//'", "0b 0", 1},
                    CharCase{"slash_slash_split_by_backslash", "a/\\\n/b", "a//b", 2},
                    CharCase{"slash_before_newline_counts_once", "a/\nb", "a/\nb", 2},
                    CharCase{"slash_as_last_byte", "x/", "x/", 1},
                    CharCase{"backslash_newline_vanishes", "a\\\nb", "ab", 2},
                    CharCase{"backslash_pair_vanishes", "a\\\\b", "ab", 1},
                    CharCase{"backslash_drops_quote", "a\\'b", "ab", 1},
                    CharCase{"backslash_as_last_byte", "x\\", "x", 1},
                    CharCase{"backslash_crlf_vanishes", "a\\\r\nb", "ab", 2},
                    CharCase{"backslash_cr_alone_vanishes", "a\\\rb", "ab", 1},
                    CharCase{"backslash_cr_then_backslash_newline", "a\\\r\\\nb", "ab", 2},
                    CharCase{"carriage_return_stays", "a\r\nb", "a\r\nb", 2},
                    CharCase{"preprocessor_line_at_start", "#define X 1\nint", "\nint", 2},
                    CharCase{"preprocessor_line_after_newline", "a\n#if 0\nb", "a\n\nb", 3},
                    CharCase{"indented_directive", "  #x\n\t\v\f#y\nz", "  \n\t\v\f\nz", 3},
                    CharCase{"hash_after_a_word_is_ordinary", " a #x\n", " a #x\n", 2},
                    CharCase{"hash_after_carriage_return_is_ordinary", "\r#x", "\r#x", 1},
                    CharCase{"line_comment_ends_directive", "#x // y /* \nz */", "\nz */", 2},
                    CharCase{"comment_before_hash", "/* c */#define x\ny", "\ny", 2},
                    CharCase{"continued_preprocessor_line", "#a \\\nb\nc", "\nc", 3},
                    CharCase{"continued_with_crlf", "#a \\\r\nb\r\nc", "\nc", 3},
                    CharCase{"unterminated_preprocessor_line", "#x", "", 1},
                    CharCase{"preprocessor_quote_opens_comment", "#x \"/*\"\n y */ q\nz", "\nz", 3},
                    CharCase{"preprocessor_quotes_are_ordinary", "#x 'a\nb", "\nb", 2},
                    CharCase{"apostrophe_literal", "'a'b", "0b", 1},
                    CharCase{"string_with_apostrophe", "\"it's\"", "0", 1},
                    CharCase{"char_with_double_quote", "'\"'", "0", 1},
                    CharCase{"escaped_quote", "'\\''", "0", 1},
                    CharCase{"escaped_backslash_then_quote", "\"a\\\\\"x", "0x", 1},
                    CharCase{"empty_literals", "''\"\"", "00", 1},
                    CharCase{"comment_inside_literal", "\"/* x\" y", "0 y", 1},
                    CharCase{"newline_cuts_literal", "'a\nb'c\n", "0\nb0\n", 3},
                    CharCase{"backslash_newline_continues_literal", "'a\\\nb' x", "0 x", 2},
                    CharCase{"directive_after_cut_literal", "\"a\n#x '\ny", "0\n\ny", 3},
                    CharCase{"unterminated_literal", "\"abc", "", 1},
                    CharCase{"unterminated_comment", "a/* b", "a", 1}),
    [](const testing::TestParamInfo<CharCase>& case_info) {
      // Makes the case name the suffix of the test name, in place of a bare number.
      return std::string(case_info.param.name);
    });

#ifdef DCLSIFT_FORCE_SSE2
// A build made to test the SSE2 windows scans with them, whatever the
// processor has.
TEST(ByteScan, ForcedSse2BuildScansWithSse2) {
  // Compares the characters of two C strings; EXPECT_EQ would compare their addresses.
  EXPECT_STREQ(byte_scan_kind(), "sse2");
}
#endif

// The state outlives the stream. After input that ends inside a literal, literal_quote still holds
// the opening quote, so a second input starts inside that literal until reset_reader_state clears
// it.
TEST(Reader, UnterminatedLiteralLeavesItsQuote) {
  ReaderState state;
  source_chars("x = \"abc", state);
  EXPECT_EQ(state.literal_quote, '"');
  // Inside a literal a slash opens no comment.
  EXPECT_EQ(source_chars("/* a */", state), "/* a */");
  reset_reader_state(state);
  EXPECT_EQ(state.literal_quote, 0);
  // The same text as before, now read outside a literal, is a comment and delivers nothing.
  EXPECT_EQ(source_chars("/* a */", state), "");
}

// Every token of `input` with the line number at the moment it is returned,
// read in place or through a buffer of `buffer_size` bytes (when not 0), by
// the plain reader when `reference` and else in bulk.
std::vector<std::pair<std::string, std::int64_t>> tokens_of(const std::string& input,
                                                            bool reference = false,
                                                            std::size_t buffer_size = 0) {
  std::vector<unsigned char> buffer(buffer_size);
  // Both streams are built, but one alone is read. With size 0 the buffer is empty, and the choice
  // below then has to fall on the stream that reads the string in place.
  InputStream in_place(input);
  InputStream through_buffer(input, buffer);
  InputStream& in = buffer_size == 0 ? in_place : through_buffer;
  // The path and the counting are set before the first token, so that the whole input is read in
  // one way and each newline is counted.
  in.use_reference_path(reference);
  in.count_lines(newline_counter());
  ReaderState state;
  Token token;
  std::vector<std::pair<std::string, std::int64_t>> tokens;
  while (next_token(token, in, state) == 0) tokens.emplace_back(token.text, in.line());
  EXPECT_EQ(next_token(token, in, state), -1);  // the end is reported again
  return tokens;
}

// Keeps the texts and drops the line numbers.
std::vector<std::string> texts_of(const std::string& input) {
  std::vector<std::string> texts;
  for (auto& [text, line] : tokens_of(input)) texts.push_back(text);
  return texts;
}

// One input with the token texts it must give; an empty expected list means that the end comes at
// once.
struct TokenCase {
  const char* name;
  std::string input;
  std::vector<std::string> expected;
  friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
};

class Tokens : public testing::TestWithParam<TokenCase> {};

// The first check reads in place by the bulk path. Its tokens and lines then serve as the measure
// for both paths at six sizes, where 0 stands for reading in place.
TEST_P(Tokens, SplitsInput) {
  EXPECT_EQ(texts_of(GetParam().input), GetParam().expected);
  // Both reading paths, through buffers of several sizes, give the same
  // tokens at the same lines.
  const auto tokens = tokens_of(GetParam().input);
  for (const bool reference : {false, true}) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5},
                                   std::size_t{64}, std::size_t{4096}}) {
      EXPECT_EQ(tokens_of(GetParam().input, reference, size), tokens)
          << (reference ? "plain" : "bulk") << ", buffer of " << size;
    }
  }
}

// A whole block, however deeply nested, is the single token "{}", and one that is not closed gives
// no token at all. A literal has already become 0 when names are collected, so x'a' is the name
// x0. A NUL byte comes out as a token with empty text, which is why those inputs need the s
// suffix: a plain C string would end at the NUL. "a\x01" and "b" are separate pieces because b
// would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Tokenizer, Tokens,
    testing::Values(TokenCase{"empty", "", {}},
                    TokenCase{"only_space_comments_and_directives", " \t/* c */ \n#x\n\f\v\r", {}},
                    TokenCase{"names_and_punctuation",
                              "int *f(a,b);",
                              {"int", "*", "f", "(", "a", ",", "b", ")", ";"}},
                    TokenCase{"no_combined_operators", "a+=1.5", {"a", "+", "=", "1", ".", "5"}},
                    TokenCase{"nul_splits_names", "ab\0cd"s, {"ab", "", "cd"}},
                    TokenCase{"nul_stops_white_space", " \0 x"s, {"", "x"}},
                    TokenCase{"utf8_stays_in_name", "caf\xc3\xa9(", {"caf\xc3\xa9", "("}},
                    TokenCase{"dollar_stays_in_name", "a$b c$", {"a$b", "c$"}},
                    TokenCase{"control_byte_is_a_token",
                              "a\x01"
                              "b",
                              {"a", "\x01", "b"}},
                    TokenCase{"nested_braces_are_one_token", "{ { } }x", {"{}", "x"}},
                    TokenCase{
                        "braces_in_literals_and_comments", "{ '}' /* } */ \"}\" }y", {"{}", "y"}},
                    TokenCase{"braces_on_directive_lines", "{\n#if }\n}z", {"{}", "z"}},
                    TokenCase{"unclosed_block", "a { { }", {"a"}},
                    TokenCase{"stray_closing_brace", "}", {"}"}},
                    TokenCase{"literal_after_letter", "x'a' \"s\"", {"x0", "0"}},
                    TokenCase{"name_at_end", "abc", {"abc"}}),
    [](const testing::TestParamInfo<TokenCase>& case_info) {
      // The case name again becomes the test name, so the naming rule for character cases holds
      // here too.
      return std::string(case_info.param.name);
    });

TEST(Tokenizer, LongIdentifierIsOneToken) {
  // 1 << 20 is 1,048,576 characters, so the token text has to grow far beyond the length of
  // ordinary names.
  const std::string name(1 << 20, 'x');
  EXPECT_EQ(texts_of(name + " y"), (std::vector<std::string>{name, "y"}));
}

// A name ends when the character after it has been read, and that character stays as lookahead. In
// "a\nb" it is the newline, so the line is already 2 when a is returned; in "a \n\nb" it is the
// space, and the line is still 1.
TEST(Tokenizer, LineNumberCountsWhatLookaheadRead) {
  using Located = std::vector<std::pair<std::string, std::int64_t>>;
  // A newline right after a token is already counted when the token arrives.
  EXPECT_EQ(tokens_of("a\nb"), (Located{{"a", 2}, {"b", 2}}));
  // A space keeps the token on its own line.
  EXPECT_EQ(tokens_of("a \n\nb"), (Located{{"a", 1}, {"b", 3}}));
  // A comment right behind a token is read whole first.
  EXPECT_EQ(tokens_of("a/*\n\n*/ b"), (Located{{"a", 3}, {"b", 3}}));
  // The newline after the closing brace is counted before the block is returned, hence 3, and the
  // one after "(" likewise makes 4.
  EXPECT_EQ(tokens_of("{\n}\n(\n"), (Located{{"{}", 3}, {"(", 4}}));
}

// What the input ends inside of keeps the line where it began, on both
// paths and through buffers of every size, however many fills it spans.
TEST(Tokenizer, UnclosedConstructKeepsTheLineWhereItBegan) {
  // The line is the one holding the opening brace, comment sign or quote, not the line where the
  // input ran out.
  struct Case {
    std::string input;
    Unclosed what;
    std::int64_t line;
  };
  // Longer than the largest buffer used here, 512 bytes, so a construct around it spans at least
  // ten fills and its starting line must survive each refill.
  const std::string long_body(5000, 'x');
  const std::vector<Case> cases = {
      {"a;\n\n{\nb\n\n", Unclosed::block, 3},
      {"a;\n\n{\n" + long_body + "\n{ }\n", Unclosed::block, 3},
      {"a;\n/*\n\n", Unclosed::comment, 2},
      {"a;\n\n\n /* " + long_body + "\n*", Unclosed::comment, 4},
      {"f() {\n/*\n", Unclosed::comment, 2},
      {"a;\n\nx = \"abc", Unclosed::literal, 3},
      {"a;\n\n\n s = '" + long_body, Unclosed::literal, 4},
  };
  for (const Case& c : cases) {
    for (const bool reference : {false, true}) {
      for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{7},
                                     std::size_t{64}, std::size_t{512}, std::size_t{0}}) {
        // For size 0 this is empty and the stream over it is not read.
        std::vector<unsigned char> buffer(size);
        InputStream in_place(c.input);
        InputStream through_buffer(c.input, buffer);
        InputStream& in = size == 0 ? in_place : through_buffer;
        in.use_reference_path(reference);
        in.count_lines(newline_counter());
        ReaderState state;
        Token token;
        // The tokens themselves do not matter; the loop runs to the end because the end of input
        // is what sets the unclosed fields.
        while (next_token(token, in, state) == 0) {
        }
        // The message shows the first 12 characters, since some inputs are over 5000 long.
        EXPECT_EQ(state.unclosed, c.what) << c.input.substr(0, 12) << ", buffer of " << size;
        EXPECT_EQ(state.unclosed_line, c.line) << c.input.substr(0, 12) << ", buffer of " << size;
      }
    }
  }
}

// Skipping looks at tokens after the current one. The first call starts at a and stops on ";". The
// second starts from that ";", which does not count as its own end, passes c and stops on the
// block. The third finds neither in "d e" and returns -1, after which next_token reports the end
// as well.
TEST(Tokenizer, SkipStatementStopsAfterSemicolonOrBlock) {
  const std::string input = "a b ; c { x; } d e";
  InputStream in(input);
  ReaderState state;
  Token token;
  // The first token is read here because skip_statement goes on from a current token.
  ASSERT_EQ(next_token(token, in, state), 0);
  ASSERT_EQ(skip_statement(token, in, state), 0);
  EXPECT_EQ(token.text, ";");
  ASSERT_EQ(skip_statement(token, in, state), 0);
  EXPECT_EQ(token.text, "{}");
  EXPECT_EQ(skip_statement(token, in, state), -1);
  EXPECT_EQ(next_token(token, in, state), -1);
}

// The block is still open when the input ends, so no token is returned, and the end is remembered
// in lookahead as -1.
TEST(Tokenizer, EndInsideBlockSetsLookaheadToEnd) {
  const std::string input = "{ a";
  InputStream in(input);
  ReaderState state;
  Token token;
  EXPECT_EQ(next_token(token, in, state), -1);
  EXPECT_EQ(state.lookahead, -1);
}

// Function-like macros are learned from directives as the compiler reads
// them (comments are white space, a backslash-newline joins the lines), on
// every reading path, and forgotten by "#undef".
TEST(Macros, LearnedFromDirectiveLines) {
  // A name counts as function-like when "(" follows it directly; a space or a comment between them
  // makes it an ordinary macro, reported as none. The kind is definitions when the replacement
  // text holds a brace, joined lines included: "#define D(a) \\\n { a }" qualifies, while a brace
  // in a comment or in the parameter list does not. Directives under "#if 0" and inside a function
  // body are learned too. "#undef FG" leaves F known, as the whole name has to match.
  const std::pair<std::string, std::vector<std::pair<std::string, MacroKind>>> cases[] = {
      {"#define F(a) a\n", {{"F", MacroKind::other}}},
      {"#define F (a) a\n#define G a\n", {{"F", MacroKind::none}, {"G", MacroKind::none}}},
      {"#define D(a) int a(void) { }\n", {{"D", MacroKind::definitions}}},
      {"#define D(a) /* { */ a\n", {{"D", MacroKind::other}}},
      {"#define D(a) \\\n { a }\n", {{"D", MacroKind::definitions}}},
      {"#define D({) a\n", {{"D", MacroKind::other}}},
      {"  #  define/**/F(a) a\n", {{"F", MacroKind::other}}},
      {"#define F/**/(a) a\n", {{"F", MacroKind::none}}},
      {"#def\\\nine F(a)\n", {{"F", MacroKind::other}}},
      {"#define F(a) a\n#undef F\n", {{"F", MacroKind::none}}},
      {"#define F(a) a\n#undef F/* gone */\n", {{"F", MacroKind::none}}},
      {"#define F(a) a\n#undef F(\n#undef FG\n", {{"F", MacroKind::other}}},
      {"x #define F(a)\n", {{"F", MacroKind::none}}},
      {"#if 0\n#define F(a) a\n#endif\n", {{"F", MacroKind::other}}},
      {"int f(void) {\n#define F(a) a\n}\n", {{"F", MacroKind::other}}},
  };
  for (const auto& [input, expected] : cases) {
    // Sizes 1 and 3 split directive words across refills; the last one takes the whole input with
    // a byte to spare.
    for (const std::size_t size : {std::size_t{1}, std::size_t{3}, input.size() + 1}) {
      for (const bool reference : {true, false}) {
        std::vector<unsigned char> buffer(size);
        InputStream in(input, buffer);
        in.use_reference_path(reference);
        MacroNames macros;
        ReaderState state;
        // The table is attached before the first token is read, since directives are learned while
        // tokens pass.
        state.macros = &macros;
        Token token;
        // The loop has no work of its own: reading to the end is what fills the table.
        while (next_token(token, in, state) >= 0) {
        }
        for (const auto& [name, kind] : expected) {
          EXPECT_EQ(macros.kind(name), kind) << input << " (" << name << "), buffer of " << size;
        }
      }
    }
  }
}

// The name an opening line tests as an include guard would, or none.
TEST(Conditions, GuardNames) {
  // A guard name is a single word with blanks and a carriage return around it dropped. A second
  // word, an operator or a further condition gives the empty name. The word need not be a valid
  // identifier: "1" is returned as it stands. For "if" the negated defined is accepted with or
  // without parentheses, and "ifdef" gives no name.
  const struct {
    std::string_view keyword;
    std::string_view rest;
    std::string_view name;
  } cases[] = {
      {"ifndef", " X_H ", "X_H"},  {"ifndef", "X_H\r", "X_H"}, {"ifndef", "X_H Y", ""},
      {"ifndef", "X-1", ""},       {"ifndef", "  ", ""},       {"ifndef", "1", "1"},
      {"if", " !defined(X)", "X"}, {"if", "!defined X", "X"},  {"if", "!defined(X) && Y", ""},
      {"ifdef", "X", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(guard_name(c.keyword, c.rest), c.name) << c.keyword << " " << c.rest;
  }
}

// Conditions decided with three values by what -D and -U say.
TEST(Decisions, ConditionsHaveThreeValues) {
  MacroSettings settings;
  for (const auto& [name, value] : {std::pair<std::string_view, std::string_view>{"A", "1"},
                                    {"X", "3"},
                                    {"HEX", "0x10"},
                                    {"WORD", "abc"}}) {
    // This makes A 1, X 3, HEX 16, and WORD a text that is no number.
    settings.define(name, value);
  }
  // Undefined is not the same as unknown: B now counts as 0 and defined(B) is false, while for a
  // name without any setting both stay unknown.
  settings.undefine("B");
  // A name whose length, taken modulo 64, is another name's.
  const std::string long_name = "L" + std::string(64, '_');
  // The name has 65 characters, and 65 modulo 64 is 1, the length of A, B and X.
  settings.define(long_name, "2");
  // An unknown operand leaves the result open unless the other side settles it: "0 && UNKNOWN" is
  // false, but "UNKNOWN ? 1 : 1" stays unknown although its arms agree. Division by zero, a shift
  // by 64 and broken text are unknown as well. Arithmetic has 64 bits, and an unsigned operand
  // converts the other: -1 / 2U is 9223372036854775807. "(1 ? -1 : UNKNOWN) > 0" is unknown
  // because the unseen arm could be unsigned and turn -1 into a huge number; the comparison with
  // == -1 holds either way.
  const std::pair<std::string, Truth> cases[] = {
      {long_name + " == 2 && defined(" + long_name + ")", Truth::is_true},
      {"defined(C) || " + long_name + " == 3", Truth::unknown},
      {"0 && UNKNOWN", Truth::is_false},
      {"UNKNOWN && 0", Truth::is_false},
      {"1 || UNKNOWN", Truth::is_true},
      {"defined(A) || 1", Truth::is_true},
      {"defined(UNKNOWN) || 1", Truth::is_true},
      {"defined UNKNOWN", Truth::unknown},
      {"X > 2", Truth::is_true},
      {"X > 3", Truth::is_false},
      {"UNKNOWN > 2", Truth::unknown},
      {"B", Truth::is_false},
      {"defined(B)", Truth::is_false},
      {"!defined B && A", Truth::is_true},
      {"HEX == 16 && 010 == 8 && 10UL == 10", Truth::is_true},
      {"(X - 4) * -1 == 1 && ~0 == -1 && 7 % 4 == 3 && 1 << 4 == 16", Truth::is_true},
      {"X ? 0 : UNKNOWN", Truth::is_false},
      {"UNKNOWN ? 1 : 1", Truth::unknown},
      {"X / 0", Truth::unknown},
      {"1 << 64", Truth::unknown},
      {"WORD", Truth::unknown},
      {"0x", Truth::unknown},
      {"1 +", Truth::unknown},
      {"(1", Truth::unknown},
      {"'a'", Truth::unknown},
      {"9223372036854775807 + 1 < 0", Truth::is_true},
      {"defined(UNKNOWN) && !defined(OTHER) || AB", Truth::unknown},
      {"CONFIG_X86_64 || A_1", Truth::unknown},
      {"defined(UNKNOWN) && !defined(A)", Truth::is_false},
      {"UNKNOWN >= 201103L", Truth::unknown},
      {"0 ? UNKNOWN : 1", Truth::is_true},
      {"UNKNOWN || (2 > 1)", Truth::is_true},
      {"(2 > 1) + UNKNOWN", Truth::unknown},
      // The unsigned type: an operand of it makes the other one unsigned.
      {"-1 < 0u", Truth::is_false},
      {"1u < 0xFFFFFFFFFFFFFFFF && 18446744073709551615 > 0", Truth::is_true},
      {"-1 / 2U > 1 && (0u - 1) % 10 == 5", Truth::is_true},
      {"0xFFFFFFFFFFFFFFFF >> 63 == 1 && -1 >> 63 == -1 && -1 == ~0u", Truth::is_true},
      {"(1 ? -1 : 0u) > 0", Truth::is_true},
      {"(1 ? -1 : UNKNOWN) > 0", Truth::unknown},
      {"(1 ? -1 : UNKNOWN) == -1 && (1 ? 1 : UNKNOWN) > 0", Truth::is_true},
  };
  for (const auto& [text, expected] : cases) {
    // Set anew for each case, because text that cannot be read turns it to false.
    bool readable = true;
    EXPECT_EQ(decide_condition("if", text, settings, readable), expected) << text;
    // Without the question of whether it could be read, the same answer.
    EXPECT_EQ(decide_condition("if", text, settings, readable, false), expected) << text;
  }
  // One flag serves the next three calls, so it is still true after them only if none cleared it.
  // An unknown answer alone does not: the elifndef on UNKNOWN is undecided yet readable, whereas
  // "1 +" is both unknown and unreadable.
  bool readable = true;
  EXPECT_EQ(decide_condition("ifdef", " A", settings, readable), Truth::is_true);
  EXPECT_EQ(decide_condition("ifndef", " A", settings, readable), Truth::is_false);
  EXPECT_EQ(decide_condition("elifndef", " UNKNOWN", settings, readable), Truth::unknown);
  EXPECT_TRUE(readable);
  EXPECT_EQ(decide_condition("if", "1 +", settings, readable), Truth::unknown);
  EXPECT_FALSE(readable);
}

}  // namespace
}  // namespace dclsift
