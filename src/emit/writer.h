#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "emit/options.h"
#include "io/sink.h"
#include "lex/conditions.h"
#include "words/word_list.h"

namespace dclsift {

/// Writes one prototype line for a definition: the declaration words, then
/// the parameter words inside "P((" ... "));" (or "( " ... ");" under -p),
/// with the line-number comment first under -n. Only reads the lists.
void print_prototype(OutputSink& out, const Options& options, const WordList& declaration,
                     const WordList& parameters, std::int64_t line);

/// Writes the -n comment before a prototype line: "/*       3 */ ", the
/// number right-aligned in eight columns, wider if needed.
void print_line_comment(OutputSink& out, std::int64_t line);

/// Writes the head of a definition that a macro makes, as it stands: its
/// words (those before the macro's call and the call's), then ";", with the
/// line-number comment first under -n; no "P((" and no "int" are added.
void print_macro_head(OutputSink& out, const Options& options, const WordList& words,
                      std::int64_t line);

/// The #if groups written around the prototypes of one input. Before each
/// prototype, `enter` writes the lines that lead from the groups written so
/// far to those that enclose it: the #endif of each written group that does
/// not, the #elif and #else lines from the branch written to its branch,
/// and the opening and branch lines of each group still to open.
class ConditionWriter {
 public:
  /// The prototype is enclosed by the first `count` of the `open` groups
  /// (outermost first, each in its branch), include guards left out; those
  /// below `unchanged` are as they were at the last call, so that the work
  /// does not grow with the number of groups open.
  void enter(OutputSink& out, std::span<const ConditionGroup> open, std::size_t count,
             std::size_t unchanged);
  /// Closes every group written; at the end of each input.
  void close_all(OutputSink& out);
  /// Whether no group is written open.
  [[nodiscard]] bool empty() const noexcept { return written_.empty(); }

 private:
  struct Written {
    std::uint64_t id;
    std::size_t branch;
    std::size_t at;  // where the group stands among the open ones
  };
  void close_to(OutputSink& out, std::size_t depth);
  std::vector<Written> written_;
  std::string line_;  // the group line being written
};
}  // namespace dclsift
