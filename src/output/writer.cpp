#include "output/writer.h"

#include <charconv>
#include <string_view>

#include "reader/char_class.h"

namespace dclsift {

namespace {

// "/*       3 */ ": the number right-aligned in eight columns, wider if needed.
void print_line_comment(OutputSink& out, std::int64_t line) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  const auto width = static_cast<std::size_t>(end - digits);
  out.write("/*");
  for (std::size_t pad = width; pad < 8; ++pad) out.put(' ');
  out.write(std::string_view(digits, width));
  out.write(" */ ");
}

// Each word as it is; a word that begins like a name is followed by a space.
void print_words(OutputSink& out, const WordList& list) {
  for (const Word* node = list.first(); node != nullptr; node = node->next) {
    const std::string_view text = node->view();
    if (text.empty()) continue;
    out.write(text);
    if (is_identifier_char(static_cast<unsigned char>(text[0]))) out.put(' ');
  }
}

}  // namespace

void print_prototype(OutputSink& out, const Options& options, const WordList& declaration,
                     const WordList& parameters, std::int64_t line) {
  if (options.line_numbers) print_line_comment(out, line);
  if (word_list_count(declaration.first()) < 2) out.write("int ");
  print_words(out, declaration);
  out.write(options.ansi_wrapper ? "P((" : "( ");
  print_words(out, parameters);
  out.write(options.ansi_wrapper ? "));\n" : ");\n");
}

}  // namespace dclsift
