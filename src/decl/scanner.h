#pragma once

#include <string>

#include "base/text_table.h"
#include "decl/checks.h"
#include "decl/parameters.h"
#include "decl/typedefs.h"
#include "emit/options.h"
#include "emit/warnings.h"
#include "io/sink.h"
#include "lex/tokenizer.h"

namespace dclsift {

/// What the scans of a run keep from one input to the next, so that an
/// input makes no new memory: the parameter parser, with its word arena and
/// tables, the table of the -w checks and that of the lines -u has written.
struct ScanMemory {
  ParameterParser parser;
  HeadChecks checks;
  TypedefTokens typedef_tokens;  // of the typedef being read
  // With -u: each line written for the input at hand (without its -n
  // comment), with, under -c, the groups it stands under.
  TextTable<bool, sampled_digest> lines_written;
  std::string line_key;  // the line, then the groups it stands under
  Options unnumbered;    // the options, without -n
  // The options that `unnumbered` was made from: it is made once a run.
  const Options* unnumbered_from = nullptr;
};

/// Reads one input to its end, declaration by declaration, and writes a
/// prototype to `out` for every function definition found at the top level
/// (leaving out "static" ones unless `include_static`). Learns the typedef
/// names of the input into `typedefs`, which lasts for the run, and writes
/// what is doubtful to `warnings` (when they are enabled), with the
/// `memory` that the caller keeps for the run. Returns -1, the end of
/// input. Throws std::bad_alloc when memory runs out.
int scan_declarations(InputStream& in, ReaderState& state, const Options& options, OutputSink& out,
                      TypedefNames& typedefs, Warnings& warnings, ScanMemory& memory);

}  // namespace dclsift
