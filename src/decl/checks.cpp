#include "decl/checks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "emit/writer.h"

namespace dclsift {

namespace {

// Mixes `text` into `digest`, eight bytes at a time. The digests only live
// for one run, so the byte order does not matter.
std::uint64_t mix_text(std::uint64_t digest, std::string_view text) noexcept {
  constexpr std::uint64_t kPrime = 0x100000001b3u;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, text.data() + at, 8);
    digest = (digest ^ chunk) * kPrime;
    digest ^= digest >> 29;
  }
  std::uint64_t rest = static_cast<std::uint64_t>(text.size()) << 56;
  for (unsigned shift = 0; at < text.size(); ++at, shift += 8) {
    rest ^= static_cast<std::uint64_t>(static_cast<unsigned char>(text[at])) << shift;
  }
  digest = (digest ^ rest) * kPrime;
  return digest ^ (digest >> 29);
}

}  // namespace

std::string HeadChecks::head_name(const WordList& declaration, std::string_view declarator_name) {
  if (!declarator_name.empty()) return std::string(declarator_name);
  return std::string(declaration.last()->view());
}

void HeadChecks::check_head(Warnings& warnings, const Options& options, const WordList& declaration,
                            const ParseResult& result, bool to_print, std::int64_t paren_line,
                            std::string_view declarator_name, std::string_view next_token) {
  if (result.ended_in_list) {
    open_list_line_ = paren_line;
    open_list_name_ = head_name(declaration, declarator_name);
    return;
  }
  if (!to_print) return;
  if (result.kind == ParseKind::PARAMETER_LIST && result.directive_in_list &&
      !options.keep_conditions) {
    warnings.warn(paren_line, "the parameter list of '" + head_name(declaration, declarator_name) +
                                  "' holds a preprocessor line: the branches of an #if " +
                                  "there are read as one list, and the prototype is likely " +
                                  "wrong; -c reads them apart");
  }
  if (result.kind == ParseKind::NO_LIST && !result.initializer && next_token == "{}") {
    warnings.warn(paren_line, "no prototype written for '" +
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
      if (node->next == declaration.last() && !node->empty()) function.assign(node->view());
    }
    warnings.warn(paren_line, "the parameter list of '" + function +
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
    OutputSink aside(rendered_);
    print_prototype(aside, options, declaration, parameters, paren_line);
    aside.flush();
    line = rendered_;
  }
  if (options.line_numbers) line.remove_prefix(std::min(line.size(), line.find("*/ ") + 3));
  return mix_text(1, line);
}

void HeadChecks::check_second_prototype(Warnings& warnings, const Options& options, OutputSink& out,
                                        const WordList& declaration, const WordList& parameters,
                                        std::int64_t paren_line, std::uint64_t start) {
  const std::uint64_t digest =
      written_line_digest(options, out, start, declaration, parameters, paren_line);
  const std::string_view name = declaration.last()->view();
  const Printed& first = find_or_add(mix_text(0, name), name, digest, paren_line);
  if (first.digest == digest) return;
  warnings.warn(paren_line, "'" + std::string(name) +
                                "' gets a second, different prototype here; the first " +
                                "is on line " + std::to_string(first.line_number) +
                                ": check both, as heads that macros make are often misread");
}

void HeadChecks::check_end_of_input(Warnings& warnings, const Options& options,
                                    const ReaderState& state) {
  static constexpr std::string_view kConstructs[] = {"", "a comment", "a literal", "a brace block"};
  std::string text;
  std::int64_t line = state.unclosed_line;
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

const HeadChecks::Printed& HeadChecks::find_or_add(std::uint64_t name, std::string_view text,
                                                   std::uint64_t digest, std::int64_t line) {
  name |= 1;  // never 0
  if (2 * (used_ + 1) > printed_.size()) grow();
  std::size_t at = static_cast<std::size_t>(name) & (printed_.size() - 1);
  while (!is_free(printed_[at]) && (printed_[at].name != name || printed_[at].text != text)) {
    at = (at + 1) & (printed_.size() - 1);
  }
  Printed& place = printed_[at];
  if (is_free(place)) {
    place.input = input_;
    place.name = name;
    place.digest = digest;
    place.line_number = line;
    place.text.assign(text);
    ++used_;
  }
  return place;
}

void HeadChecks::grow() {
  std::vector<Printed> old =
      std::exchange(printed_, std::vector<Printed>(printed_.empty() ? 1024 : 2 * printed_.size()));
  used_ = 0;
  for (Printed& entry : old) {
    if (!is_free(entry)) find_or_add(entry.name, entry.text, entry.digest, entry.line_number);
  }
}

}  // namespace dclsift
