#pragma once

#include <string>
#include <vector>

#include "lex/decisions.h"

namespace dclsift {

/// The command-line options; fixed once the command line has been read.
struct Options {
  bool include_static = false;        // -s: report "static" functions too
  bool line_numbers = false;          // -n: a line-number comment before each prototype
  bool ansi_wrapper = true;           // -p turns it off: plain parameter lists, no preamble
  bool keep_conditions = false;       // -c: the source's #if groups around the prototypes
  bool conventional_spacing = false;  // -t: "void *f(int a);", as people write it
  bool unique_lines = false;          // -u: each prototype line once an input
  std::vector<std::string> left_out;  // -x WORD: words left out, with a group after them
  MacroSettings macros;               // -D NAME[=VALUE], -U NAME: conditions decided
};

}  // namespace dclsift
