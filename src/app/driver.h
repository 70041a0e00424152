#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emit/options.h"
#include "io/input_stream.h"
#include "io/sink.h"

namespace dclsift {

/// Size of the one buffer through which every named file is read.
inline constexpr std::size_t kInputBufferSize = 20480;

/// What a run does besides reading its inputs.
enum class Action { read_inputs, help, version };

/// What the command line asks for: the options and where the file names begin.
struct CommandLine {
  Options options;
  std::size_t first_file = 0;  // index of the first file name in the arguments
  bool valid = true;           // false after a bad option
  std::string problem;         // what was wrong with it, for the message
  Action action = Action::read_inputs;
  bool warnings = false;         // -w, or -W
  bool warnings_fail = false;    // -W: status 1 after any warning
  bool has_output_file = false;  // -o FILE
  std::string_view output_file;
  std::vector<std::string_view> name_lists;  // -f FILE, in order ("-": standard input)
};

/// Reads the leading option arguments ("-n", "-s", "-p", "-c", "-w", "-W",
/// "-o FILE", "-f FILE", grouped or not; "--help", "--version").
[[nodiscard]] CommandLine parse_command_line(std::span<const std::string_view> args);

/// The whole run of the tool: `args` are the arguments after the program
/// name; `standard_input` is read when no file is named. Writes the header
/// text to `out` and messages to `err`, and returns the exit status (0, or 1
/// after a bad option, an input that cannot be read, a failed write to `out`
/// or exhausted memory). Never ends the process itself.
[[nodiscard]] int run(std::span<const std::string_view> args, InputStream& standard_input,
                      OutputSink& out, OutputSink& err);

/// How the named files are read: in bulk (the tool's way), or byte by byte
/// through the plain reader that the bulk one must agree with. Standard input
/// is read the way its stream says.
enum class ReadPath { bulk, reference };

/// `run`, with the named files read along `path`.
[[nodiscard]] int run(std::span<const std::string_view> args, InputStream& standard_input,
                      OutputSink& out, OutputSink& err, ReadPath path);

}  // namespace dclsift
