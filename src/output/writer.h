#pragma once

#include <cstdint>

#include "decl/word_list.h"
#include "output/sink.h"

namespace dclsift {

/// The command-line options; fixed once the command line has been read.
struct Options {
  bool include_static = false;  // -s: report "static" functions too
  bool line_numbers = false;    // -n: a line-number comment before each prototype
  bool ansi_wrapper = true;     // -p turns it off: plain parameter lists, no preamble
};

/// Writes one prototype line for a definition: the declaration words, then
/// the parameter words inside "P((" ... "));" (or "( " ... ");" under -p),
/// with the line-number comment first under -n. Only reads the lists.
void print_prototype(OutputSink& out, const Options& options, const WordList& declaration,
                     const WordList& parameters, std::int64_t line);

}  // namespace dclsift
