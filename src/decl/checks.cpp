/*
 * Warns about function heads whose prototypes are missing or doubtful. `check_head` judges a head
 * just parsed, `check_second_prototype` compares a written line with the first one for the same
 * name, and `check_end_of_input` reports what was still open when the input ended. A list cut off
 * by the end is only noted by the first and reported by the last. That note and the table of
 * digests belong to one input, so `start_input` has to run before each, or names and lines of the
 * previous one would turn up in its warnings.
 */
#include "decl/checks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "emit/writer.h"

namespace dclsift {

// Without a declarator name, the declaration must hold at least one node, as its last one is read
// unchecked.
std::string HeadChecks::head_name(const WordList& declaration, std::string_view declarator_name) {
  if (!declarator_name.empty()) return std::string(declarator_name);
  return std::string(declaration.last()->view());
}

void HeadChecks::check_head(Warnings& warnings, const Options& options, const WordList& declaration,
                            const ParseResult& result, bool to_print, InputStream& in,
                            std::string_view declarator_name, std::string_view next_token) {
  const auto paren_line = [&in] { return in.marked_line(InputStream::Mark::head); };
  // Noted before `to_print` is looked at, so a head without a prototype counts too. No warning is
  // given yet: an unclosed comment or literal may be the real cause, which `check_end_of_input`
  // decides.
  if (result.ended_in_list) {
    open_list_line_ = paren_line();
    open_list_name_ = head_name(declaration, declarator_name);
    return;
  }
  if (!to_print) return;
  if (result.kind == ParseKind::PARAMETER_LIST && result.directive_in_list &&
      !options.keep_conditions) {
    warnings.warn(paren_line(), "the parameter list of '" +
                                    head_name(declaration, declarator_name) +
                                    "' holds a preprocessor line: the branches of an #if " +
                                    "there are read as one list, and the prototype is likely " +
                                    "wrong; -c reads them apart");
  }
  // Only a head with a brace block after it is a definition that lost its prototype; an
  // initializer means a variable.
  if (result.kind == ParseKind::NO_LIST && !result.initializer && next_token == "{}") {
    warnings.warn(paren_line(), "no prototype written for '" +
                                    head_name(declaration, declarator_name) +
                                    "': it returns a pointer to a function, or its head could " +
                                    "not be read; declare it by hand");
  }
  if (result.kind == ParseKind::PARAMETER_LIST && result.wrapped) {
    // "int f ARGS((int a))": the last word is the macro, the one before it
    // the function.
    const std::string macro(declaration.last()->view());
    std::string function = macro;
    for (const Word* node = declaration.first(); node != nullptr && node->next != nullptr;
         node = node->next) {
      // An empty node, such as the head of the list, is passed over; `function` then keeps the
      // macro's name.
      if (node->next == declaration.last() && !node->empty()) function.assign(node->view());
    }
    warnings.warn(paren_line(), "the parameter list of '" + function +
                                    "' stands in the macro call '" + macro +
                                    "((...))': its prototype is likely wrong; write it by hand");
  }
}

// When the line is no longer in hand (the output buffer was written out
// meanwhile), it is written again, aside.
std::uint64_t HeadChecks::written_line_digest(const Options& options, OutputSink& out,
                                              std::uint64_t start, const WordList& declaration,
                                              const WordList& parameters, std::int64_t paren_line) {
  std::string_view line = out.written_since(start);
  if (line.empty()) {
    rendered_.clear();
    // The same arguments give the same text again, so the digest is that of the line already
    // written. The flush has to come before `rendered_` is read.
    OutputSink aside(rendered_);
    print_prototype(aside, options, declaration, parameters, paren_line);
    aside.flush();
    line = rendered_;
  }
  if (options.line_numbers) line.remove_prefix(std::min(line.size(), line.find("*/ ") + 3));
  return text_digest(line);
}

void HeadChecks::check_second_prototype(Warnings& warnings, const Options& options, OutputSink& out,
                                        const WordList& declaration, const WordList& parameters,
                                        std::int64_t paren_line, std::uint64_t start) {
  const std::uint64_t digest =
      written_line_digest(options, out, start, declaration, parameters, paren_line);
  const std::string_view name = declaration.last()->view();
  if (!prepared_) {
    // The table stays at most half full, so 512 names get 1024 places, and 8192 bytes are set
    // aside for their texts.
    printed_.reserve(kNamesAtStart, kNamesAtStart * 16);
    prepared_ = true;
  }
  bool added = false;
  Printed& first = printed_.insert(name, added);
  if (added) first = {digest, paren_line};
  // A name just added has this very digest and returns here too. The first line stays stored, so a
  // third prototype is also compared with the first, not with the second. `first` points into the
  // table and holds only until the next insert.
  if (first.digest == digest) return;
  warnings.warn(paren_line, "'" + std::string(name) +
                                "' gets a second, different prototype here; the first " +
                                "is on line " + std::to_string(first.line_number) +
                                ": check both, as heads that macros make are often misread");
}

void HeadChecks::check_end_of_input(Warnings& warnings, const Options& options,
                                    const ReaderState& state) {
  // Indexed by the value of `Unclosed`, so the order here must follow that enum; the empty entry
  // stands for `none`.
  static constexpr std::string_view kConstructs[] = {"", "a comment", "a literal", "a brace block"};
  std::string text;
  std::int64_t line = state.unclosed_line;
  // An open construct goes before an open list: when a comment begun inside a parameter list never
  // ends, the comment is reported, as it swallowed the closing parenthesis.
  if (state.unclosed != Unclosed::none) {
    text = "the input ends inside ";
    text += kConstructs[static_cast<int>(state.unclosed)];
    text += " begun here";
    if (state.unclosed == Unclosed::block && !options.keep_conditions) {
      warnings.warn(line, text + ": nothing after it was read as declarations; if #if " +
                              "branches left it open, -c reads them apart");
      return;
    }
  } else if (open_list_line_ >= 0) {
    text = "the input ends inside the parameter list of '" + open_list_name_ + "' begun here";
    line = open_list_line_;
  } else {
    return;
  }
  warnings.warn(line, text + ": nothing after it was read as declarations");
}

}  // namespace dclsift
