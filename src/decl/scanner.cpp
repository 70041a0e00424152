#include "decl/scanner.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "decl/parameters.h"
#include "decl/word_list.h"

namespace dclsift {

namespace {

// Everything one scan works with; lives for one input.
struct Scan {
  InputStream& in;
  ReaderState& state;
  const Options& options;
  OutputSink& out;
  Token token;
  ParameterParser parser;
};

// Tokens after which the statement can never be a function definition.
bool ends_candidate(std::string_view text) noexcept {
  return text == "," || text == "{}" || text == "=" || text == "typedef" || text == "extern";
}

// The rest of a statement whose "(" has just been read after at least one
// word: hands the head to the parameter parser and prints the prototype.
void finish_function_head(Scan& scan, const WordList& declaration, bool to_print,
                          std::int64_t paren_line) {
  ParseResult result = parse_parameters(scan.parser, scan.in, scan.state);
  switch (result.kind) {
    case ParseKind::NO_LIST:
      skip_statement(scan.token, scan.in, scan.state);
      break;
    case ParseKind::DECLARATION_ONLY:
      break;
    case ParseKind::PARAMETER_LIST:
      if (to_print) print_prototype(scan.out, scan.options, declaration, result.list, paren_line);
      break;
  }
}

// Reads one top-level declaration, up to whatever ends it. Returns false at
// the end of the input.
bool scan_declaration(Scan& scan) {
  WordList declaration = WordList::with_head(&scan.parser.words);
  bool word_taken = false;
  bool to_print = true;
  for (;;) {
    if (next_token(scan.token, scan.in, scan.state) < 0) return false;
    // Compared as a view: a length that differs settles it at once.
    const std::string_view text = scan.token.text;
    if (ends_candidate(text)) {
      skip_statement(scan.token, scan.in, scan.state);
      return true;
    }
    if (!scan.options.include_static && text == "static") to_print = false;
    if (!word_taken && text == "inline") continue;
    if (text == ";") return true;
    if (text == "(") {
      const std::int64_t paren_line = scan.state.line_number;
      if (word_taken) {
        finish_function_head(scan, declaration, to_print, paren_line);
      } else {
        skip_statement(scan.token, scan.in, scan.state);
      }
      return true;
    }
    declaration.append(text);
    word_taken = true;
  }
}

}  // namespace

int scan_declarations(InputStream& in, ReaderState& state, const Options& options,
                      OutputSink& out) {
  Scan scan{in, state, options, out, {}, {}};
  while (scan_declaration(scan)) {
  }
  return -1;
}

}  // namespace dclsift
