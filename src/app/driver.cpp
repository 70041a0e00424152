#include "app/driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "app/output_file.h"
#include "base/buffer.h"
#include "base/platform.h"
#include "decl/scanner.h"
#include "emit/warnings.h"
#include "lex/byte_scan.h"
#include "lex/char_reader.h"
#include "lex/conditions.h"
#include "lex/macros.h"

namespace dclsift {

namespace {

constexpr std::string_view kUsage =
    "Usage: dclsift [-n][-s][-p][-c][-w][-W][-t][-u][-x word][-D name[=value]][-U name]\n"
    "               [-o file][-f file][files ...]\n"
    "   -n: put line numbers of declarations as comments\n"
    "   -s: include declarations for static functions\n"
    "   -p: don't make header files readable by non-ANSI compilers\n"
    "   -c: keep the source's #if conditions around the prototypes\n"
    "   -w: warn where a prototype may be missing or wrong\n"
    "   -W: warn as -w does, and exit with status 1 after any warning\n"
    "   -t: space the prototypes as people write them: void *f(int a);\n"
    "   -u: write each prototype line once in each file\n"
    "   -x word: leave word out of the prototypes, with the group after it\n"
    "   -D name[=value], -U name: decide the conditions on name as defined or not\n"
    "   -o file: write the output to file, and only when it changes\n"
    "   -f file: read the names of more files from file, one a line\n";

constexpr std::string_view kVersion = "dclsift " DCLSIFT_VERSION "\n";

constexpr std::string_view kPreamble =
    "#ifdef __STDC__\n"
    "# define\tP(s) s\n"
    "#else\n"
    "# define P(s) ()\n"
    "#endif\n\n";

constexpr std::string_view kTrailer = "\n#undef P\n";

// The state of one run, shared by the steps below.
struct Run {
  OutputSink& out;
  OutputSink& err;
  Options options;
  ReaderState state;
  TypedefNames typedefs;                 // learned from every input, in order
  MacroNames macros;                     // the same
  std::optional<Conditions> conditions;  // the #if groups, when they are read
  Warnings warnings;
  // The parameter parser, with its word arena and tables, and the table of
  // the -w checks: they serve every input, so that an input makes no new
  // memory.
  ScanMemory scan_memory;
  ReadPath path;
  std::unique_ptr<unsigned char[]> input_buffer;
  unsigned char fallback_buffer[512];  // used only if `input_buffer` could not be had
};

// An open file descriptor, closed when it goes out of scope.
struct OpenFile {
  int fd = -1;
  OpenFile() noexcept = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) platform::close_file(fd);
  }
};

std::unique_ptr<unsigned char[]> allocate_input_buffer() noexcept {
  try {
    return make_buffer<unsigned char>(kInputBufferSize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// "dclsift: NAME: error": every message names the tool first, as a build
// log mixes the messages of many.
void report_error(OutputSink& err, std::string_view name, int error_number) {
  err.write("dclsift: ");
  err.write(name);
  err.write(": ");
  err.write(std::strerror(error_number));
  err.put('\n');
}

// Reads one input to its end. Returns false, with the message written, when
// its stream ended in a read error.
bool read_input(Run& run, InputStream& in, std::string_view name, std::string_view shown_name) {
  if (run.conditions) run.conditions->start_input();
  // Only what -n writes and -w warns of needs line numbers: the stream
  // counts them from its position, when it is asked for one.
  in.count_lines(run.options.line_numbers || run.warnings.enabled() ? newline_counter() : nullptr);
  run.warnings.start_input(shown_name);
  scan_declarations(in, run.state, run.options, run.out, run.typedefs, run.warnings,
                    run.scan_memory);
  run.warnings.end_input();
  if (in.error() == 0) return true;
  report_error(run.err, name, in.error());
  return false;
}

// A file name inside a comment: a "*/" in it (a folder named "x*") is
// written "*\/", so that the comment stays one comment.
void write_name_in_comment(OutputSink& out, std::string_view name) {
  for (std::size_t end = name.find("*/"); end != std::string_view::npos; end = name.find("*/")) {
    out.write(name.substr(0, end + 1));
    out.put('\\');
    name.remove_prefix(end + 1);
  }
  out.write(name);
}

// Reads one named file. Returns false, with the message written, when it
// cannot be opened or read.
bool read_named_file(Run& run, std::string_view name) {
  OpenFile file;
  if (const int error_number = platform::open_source(name, file.fd); error_number != 0) {
    report_error(run.err, name, error_number);
    return false;
  }
  std::span<unsigned char> buffer(run.fallback_buffer);
  if (run.input_buffer) buffer = std::span(run.input_buffer.get(), kInputBufferSize);
  InputStream in(file.fd, buffer);
  in.use_reference_path(run.path == ReadPath::reference);
  // A directory is refused before anything is written for it: it is told
  // by its first read, or when it is opened.
  in.fill();
  if (in.error() == EISDIR) {
    report_error(run.err, name, EISDIR);
    return false;
  }
  run.out.write("\n/* ");
  write_name_in_comment(run.out, name);
  run.out.write(" */\n");
  reset_reader_state(run.state);
  return read_input(run, in, name, name);
}

// Everything between the options and the end: the preamble, each input, the
// trailer. Returns the exit status.
int process_inputs(Run& run, std::span<const std::string_view> files, InputStream& standard_input) {
  if (run.options.ansi_wrapper) run.out.write(kPreamble);
  if (files.empty()) {
    if (!read_input(run, standard_input, "standard input", "<stdin>")) return 1;
  }
  for (const std::string_view name : files) {
    if (!read_named_file(run, name)) return 1;
    if (run.out.failed()) return 1;  // reported when the run ends
  }
  if (run.options.ansi_wrapper) run.out.write(kTrailer);
  return 0;
}

// Flushes the output and reports a failed write to it; returns the status.
int finish(OutputSink& out, OutputSink& err, int status) {
  if (!out.flush()) {
    err.write("dclsift: write error: ");
    err.write(std::strerror(out.error()));
    err.put('\n');
    status = 1;
  }
  err.flush();
  return status;
}

// A command line that is refused, and why.
CommandLine& refused(CommandLine& line, std::string problem) {
  line.valid = false;
  line.problem = std::move(problem);
  return line;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
  CommandLine line;
  bool output_given = false;
  std::size_t i = 0;
  for (; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i) {
    if (args[i] == "--help" || args[i] == "--version") {
      line.action = args[i] == "--help" ? Action::help : Action::version;
      return line;
    }
    const std::string_view letters = args[i].substr(1);
    for (std::size_t at = 0; at < letters.size(); ++at) {
      switch (letters[at]) {
        case 's':
          line.options.include_static = true;
          break;
        case 'n':
          line.options.line_numbers = true;
          break;
        case 'p':
          line.options.ansi_wrapper = false;
          break;
        case 'c':
          line.options.keep_conditions = true;
          break;
        case 'W':
          line.warnings_fail = true;
          [[fallthrough]];
        case 'w':
          line.warnings = true;
          break;
        case 'o':
          // The next argument is the file, so "o" ends its group.
          if (at + 1 != letters.size())
            return refused(line, "-o must be the last letter of a group");
          if (i + 1 == args.size()) return refused(line, "-o needs a file name");
          if (output_given) return refused(line, "-o given twice");
          if (args[i + 1].empty()) return refused(line, "-o needs a file name, not an empty one");
          output_given = true;
          // "-o -" is standard output.
          line.has_output_file = args[i + 1] != "-";
          line.output_file = args[++i];
          at = letters.size();
          break;
        case 't':
          line.options.conventional_spacing = true;
          break;
        case 'u':
          line.options.unique_lines = true;
          break;
        case 'x':
        case 'D':
        case 'U': {
          // The value is the rest of the argument, or the next one.
          const char letter = letters[at];
          std::string_view value = letters.substr(at + 1);
          if (value.empty()) {
            if (i + 1 == args.size() || args[i + 1].empty()) {
              return refused(line, letter == 'x' ? "-x needs a word"
                                                 : std::string("-") + letter + " needs a name");
            }
            value = args[++i];
          }
          if (letter == 'x') {
            line.options.left_out.add(value);
          } else if (letter == 'U') {
            line.options.macros.undefine(value);
          } else {
            const std::size_t equals = value.find('=');
            if (equals == 0) return refused(line, "-D needs a name before its value");
            line.options.macros.define(value.substr(0, equals), equals == std::string_view::npos
                                                                    ? "1"
                                                                    : value.substr(equals + 1));
          }
          at = letters.size();
          break;
        }
        case 'f':
          // The next argument is the list, as for -o.
          if (at + 1 != letters.size())
            return refused(line, "-f must be the last letter of a group");
          if (i + 1 == args.size()) return refused(line, "-f needs a file name");
          if (args[i + 1].empty()) return refused(line, "-f needs a file name, not an empty one");
          line.name_lists.push_back(args[++i]);
          at = letters.size();
          break;
        default:
          return refused(line, "unknown option '-" + std::string(1, letters[at]) + "'");
      }
    }
  }
  line.first_file = i;
  return line;
}

int run(std::span<const std::string_view> args, InputStream& standard_input, OutputSink& out,
        OutputSink& err) {
  return run(args, standard_input, out, err, ReadPath::bulk);
}

namespace {

// Reads every input and writes the header text to `out`. Returns the exit
// status; `failed` tells whether the run itself failed, as a status of 1
// may also come from the warnings of -W.
int read_all(const CommandLine& line, std::span<const std::string_view> inputs,
             InputStream& standard_input, OutputSink& out, OutputSink& err, ReadPath path,
             bool& failed) {
  Run run{out, err, line.options, {}, {}, {}, {}, {}, {}, path, allocate_input_buffer(), {}};
  run.state.macros = &run.macros;
  int status = 0;
  try {
    if (line.warnings) run.warnings = Warnings(err);
    if (run.options.keep_conditions || line.warnings || run.options.macros.any()) {
      run.conditions.emplace(run.options.keep_conditions, run.warnings.for_conditions(),
                             &run.options.macros);
      run.state.conditions = &*run.conditions;
    }
    status = process_inputs(run, inputs, standard_input);
  } catch (const std::bad_alloc&) {
    out.flush();
    err.write("dclsift: out of memory\n");
    status = 1;
  }
  status = finish(out, err, status);
  failed = status != 0;
  if (line.warnings_fail && run.warnings.count() > 0) status = 1;
  return status;
}

// Why -o refuses a target that the system could write.
std::string_view refusal_text(int fault) noexcept {
  switch (fault) {
    case kOutputIsInput:
      return ": is also an input; it is left as it is\n";
    case kOutputIsSource:
      return ": will not replace a C source file\n";
    default:
      return ": is no regular file, character device, FIFO or socket; it is left as it is\n";
  }
}

// A run with -o: the text is written, as it is made, to a new file that
// replaces the target only when the run succeeded and the text is new (or
// straight to a device or FIFO).
int read_all_into_file(const CommandLine& line, std::span<const std::string_view> inputs,
                       InputStream& standard_input, OutputSink& err, ReadPath path) {
  const std::string file(line.output_file);
  OutputPlan plan;
  NewOutput output;
  bool folder_failed = false;
  int fault = plan_output(file, inputs, plan);
  if (fault == 0) fault = output.open(plan, folder_failed);
  if (fault != 0) {
    if (fault < 0) {
      err.write("dclsift: ");
      err.write(file);
      err.write(refusal_text(fault));
    } else if (fault == ENXIO && plan.old.kind == platform::FileKind::fifo) {
      err.write("dclsift: ");
      err.write(file);
      err.write(": no process reads this FIFO\n");
    } else {
      report_error(err, folder_failed ? folder_name(plan.path) : file, fault);
    }
    err.flush();
    return 1;
  }
  bool failed = false;
  int status = 0;
  {
    OutputSink written(output.fd());
    status = read_all(line, inputs, standard_input, written, err, path, failed);
  }
  if (failed) return status;  // the target keeps its old content
  if (const int error = output.finish(plan); error != 0) {
    report_error(err, file, error);
    err.flush();
    return 1;
  }
  return status;
}

// Adds the lines of `text` to `names`, one name a line; empty lines are
// passed over, and a carriage return before a newline is no part of a name.
void split_names(std::string_view text, std::vector<std::string>& names) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view name = text.substr(0, end);
    if (name.ends_with('\r')) name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

// What `read_name_list` returns for a list that holds a NUL byte, which no
// name of a file can hold: a list made by `find -print0`, say, whose first
// name alone the system would otherwise be given.
constexpr int kNulInList = -1;

// Reads the names of a list given with -f ("-": standard input) into
// `names`. Returns 0, the error number or `kNulInList`.
int read_name_list(std::string_view list, InputStream& standard_input,
                   std::vector<std::string>& names) {
  std::string text;
  if (list == "-") {
    while (standard_input.fill()) {
      text.append(reinterpret_cast<const char*>(standard_input.pos()),
                  static_cast<std::size_t>(standard_input.end() - standard_input.pos()));
      standard_input.advance_to(standard_input.end());
    }
    if (standard_input.error() != 0) return standard_input.error();
  } else {
    OpenFile file;
    if (const int error = platform::open_input(list, file.fd); error != 0) return error;
    char buffer[65536];
    for (;;) {
      const long n = platform::read_bytes(file.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (text.find('\0') != std::string::npos) return kNulInList;
  split_names(text, names);
  return 0;
}

}  // namespace

int run(std::span<const std::string_view> args, InputStream& standard_input, OutputSink& out,
        OutputSink& err, ReadPath path) {
  const CommandLine line = parse_command_line(args);
  if (!line.valid || line.action != Action::read_inputs) {
    OutputSink& target = line.valid ? out : err;
    if (!line.valid) {
      err.write("dclsift: ");
      err.write(line.problem);
      err.put('\n');
    }
    target.write(line.action == Action::version ? kVersion : kUsage);
    return finish(out, err, line.valid ? 0 : 1);
  }
  // The names on the command line, then those of the lists.
  std::vector<std::string> listed;
  std::vector<std::string_view> inputs;
  try {
    for (const std::string_view list : line.name_lists) {
      if (const int error = read_name_list(list, standard_input, listed); error != 0) {
        const std::string_view shown = list == "-" ? "standard input" : list;
        if (error == kNulInList) {
          err.write("dclsift: ");
          err.write(shown);
          err.write(": a name holds a NUL byte; the names go one a line\n");
        } else {
          report_error(err, shown, error);
        }
        return finish(out, err, 1);
      }
    }
    inputs.assign(args.begin() + static_cast<std::ptrdiff_t>(line.first_file), args.end());
    inputs.insert(inputs.end(), listed.begin(), listed.end());
  } catch (const std::bad_alloc&) {
    err.write("dclsift: out of memory\n");
    return finish(out, err, 1);
  }
  if (line.has_output_file) return read_all_into_file(line, inputs, standard_input, err, path);
  bool failed = false;
  return read_all(line, inputs, standard_input, out, err, path, failed);
}

}  // namespace dclsift
