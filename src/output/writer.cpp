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
// A word is copied straight into the sink's buffer when it fits there, else
// written through the sink.
void print_words(OutputSink& out, const WordList& list) {
  for (const Word* node = list.first(); node != nullptr; node = node->next) {
    if (node->empty()) continue;
    const bool name = is_identifier_char(static_cast<unsigned char>(node->text()[0]));
    std::size_t room = 0;
    char* const space = out.space(room);
    if (space != nullptr) {
      const std::size_t length = node->copy_into(space, room);
      if (length < room) {  // with a byte to spare, for the space
        space[length] = ' ';
        out.commit(length + (name ? 1 : 0));
        continue;
      }
    }
    out.write(node->view());
    if (name) out.put(' ');
  }
}

// Whether the chain from `node` on holds two words or more (nodes with
// empty text are no words).
bool has_two_words(const Word* node) noexcept {
  int words = 0;
  for (; node != nullptr; node = node->next) {
    if (!node->empty() && ++words == 2) return true;
  }
  return false;
}

}  // namespace

void print_prototype(OutputSink& out, const Options& options, const WordList& declaration,
                     const WordList& parameters, std::int64_t line) {
  if (options.line_numbers) print_line_comment(out, line);
  if (!has_two_words(declaration.first())) out.write("int ");
  print_words(out, declaration);
  out.write(options.ansi_wrapper ? "P((" : "( ");
  print_words(out, parameters);
  out.write(options.ansi_wrapper ? "));\n" : ");\n");
}

namespace {

void write_line(OutputSink& out, std::string_view text) {
  out.write(text);
  out.put('\n');
}

// The branch lines that lead from branch `from` of `group` to branch `to`.
void write_branch_lines(OutputSink& out, const ConditionGroup& group, std::size_t from,
                        std::size_t to) {
  for (std::size_t branch = from + 1; branch <= to; ++branch) {
    write_line(out, group.branch_line_text(branch));
  }
}

}  // namespace

void ConditionWriter::close_to(OutputSink& out, std::size_t depth) {
  while (written_.size() > depth) {
    write_line(out, "#endif");
    written_.pop_back();
  }
}

void ConditionWriter::enter(OutputSink& out, std::span<const ConditionGroup* const> groups) {
  std::size_t same = 0;
  while (same < written_.size() && same < groups.size() && written_[same].id == groups[same]->id &&
         written_[same].branch == groups[same]->branch()) {
    ++same;
  }
  if (same == written_.size() && same == groups.size()) return;
  if (same < written_.size() && same < groups.size() && written_[same].id == groups[same]->id) {
    // The same group, in a later branch.
    close_to(out, same + 1);
    write_branch_lines(out, *groups[same], written_[same].branch, groups[same]->branch());
    written_[same].branch = groups[same]->branch();
    ++same;
  } else {
    close_to(out, same);
  }
  for (; same < groups.size(); ++same) {
    const ConditionGroup& group = *groups[same];
    write_line(out, group.opening_line_text());
    write_branch_lines(out, group, 0, group.branch());
    written_.push_back({group.id, group.branch()});
  }
}

void ConditionWriter::close_all(OutputSink& out) {
  close_to(out, 0);
}

}  // namespace dclsift
