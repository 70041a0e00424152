#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_table.h"
#include "decl/parameters.h"
#include "emit/options.h"
#include "emit/warnings.h"
#include "io/input_stream.h"
#include "io/sink.h"
#include "lex/char_reader.h"
#include "words/word_list.h"

namespace dclsift {

/// What -w says of the heads of each input, and what it keeps to say it: the
/// prototype line each name got in the input, to tell a second, different
/// one, and the head whose input ended inside its parentheses. Its table
/// serves every input of a run, emptied for each.
class HeadChecks {
 public:
  /// Before each input: nothing of the last one is kept but the memory.
  void start_input() noexcept {
    printed_.clear();
    open_list_line_ = -1;
    open_list_name_.clear();
  }

  /// After a head has been read: a list that holds a preprocessor line, a
  /// head that gives no prototype, a list inside a macro's call; a head
  /// whose list the input ended in is noted for `check_end_of_input`.
  /// `declarator_name` is the name inside a parenthesised declarator, if
  /// the head was one; `next_token` the token after the head. The line of
  /// the head's "(" is asked of `in` (its head mark) only for a warning.
  void check_head(Warnings& warnings, const Options& options, const WordList& declaration,
                  const ParseResult& result, bool to_print, InputStream& in,
                  std::string_view declarator_name, std::string_view next_token);

  /// After a prototype line was written, from `start` of `out`, for a name
  /// that stands outside every #if group: warns when the name got a
  /// different line before in the input.
  void check_second_prototype(Warnings& warnings, const Options& options, OutputSink& out,
                              const WordList& declaration, const WordList& parameters,
                              std::int64_t paren_line, std::uint64_t start);

  /// When the input has ended inside a construct.
  void check_end_of_input(Warnings& warnings, const Options& options, const ReaderState& state);

 private:
  // The name to give in a warning about a head: the last word before its
  // parenthesis, or the name inside a parenthesised declarator.
  static std::string head_name(const WordList& declaration, std::string_view declarator_name);
  // A digest of the prototype line just written, without its -n comment.
  std::uint64_t written_line_digest(const Options& options, OutputSink& out, std::uint64_t start,
                                    const WordList& declaration, const WordList& parameters,
                                    std::int64_t paren_line);

  // The prototype line written for each name: a digest of it, without its
  // -n comment, and its line.
  struct Printed {
    std::uint64_t digest = 0;
    std::int64_t line_number = 0;
  };
  // Room for as many names as most inputs have, made at the first use, so
  // that the table seldom grows.
  static constexpr std::size_t kNamesAtStart = 512;
  TextTable<Printed> printed_;  // kept from one input to the next, emptied for each
  bool prepared_ = false;
  std::string rendered_;  // a line written again, aside
  std::int64_t open_list_line_ = -1;
  std::string open_list_name_;
};

}  // namespace dclsift
