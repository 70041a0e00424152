#pragma once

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
/// tables, and the table of the -w checks.
struct ScanMemory {
  ParameterParser parser;
  HeadChecks checks;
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
