// Runs the whole tool in process on arbitrary bytes. The first byte picks the
// options (bit 0: -n, bit 1: -s, bit 2: -p, bit 3: -c, bit 4: -w) and, in
// its high bits, the size of the buffer that the bulk reader reads through;
// the second picks more (bit 0: -t, bit 1: -u, bit 2: -x UNUSED, bit 3: -DA,
// bit 4: -UB, bit 5: -DX=3, bit 6: -UX -DB=2 after them, the later settings
// of a name holding); the rest is standard input. Whatever the bytes,
// the run must end with status 0, nothing on standard error but warnings
// (with -w), and output made of the preamble, whole prototype lines (and,
// with -c, directive lines) and the trailer, the same as without -w; the
// plain byte-at-a-time reader must give the same output; -t must change only
// spaces, and -x UNUSED nothing where the source has no such word. A source
// that holds the separator "\n\x1e\n" is also cut there into several named
// files, read in one run with -o: the file written must hold what the run to
// standard output writes, and the same with the names given through -f.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"

namespace {

constexpr std::string_view kPreamble =
    "#ifdef __STDC__\n# define\tP(s) s\n#else\n# define P(s) ()\n#endif\n\n";
constexpr std::string_view kTrailer = "\n#undef P\n";

// The sizes of buffer that the bulk reader is tried with: tiny ones put the
// bytes that matter at the edges of fills.
constexpr std::size_t kBufferSizes[8] = {1, 2, 3, 17, 64, 512, 8192, 20480};

void require(bool condition) {
  if (!condition) std::abort();
}

int run_once(const std::vector<std::string_view>& args, dclsift::InputStream& in,
             std::string& out_text, std::string& err_text) {
  dclsift::OutputSink out(out_text);
  dclsift::OutputSink err(err_text);
  return dclsift::run(args, in, out, err);
}

// Every line of a run's prototypes: the optional line-number comment, then a
// declaration ending in the parameter list's closing text, or the head that
// a macro of the run makes, which ends in ");".
void check_prototype_lines(std::string_view body, bool line_numbers, bool plain, bool conditions) {
  require(body.empty() || body.back() == '\n');
  const std::string_view closing = plain ? ");" : "));";
  const std::string_view opening = plain ? "( " : "P((";
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    const std::string_view line = body.substr(0, end);
    body.remove_prefix(end + 1);
    if (conditions && line.starts_with("#")) continue;
    const bool macro_head = line.ends_with(");") && line.find(opening) == std::string_view::npos;
    require(macro_head || line.ends_with(closing));
    if (line_numbers)
      require(line.starts_with("/*") && line.find(" */ ") != std::string_view::npos);
  }
}

// Standard error holds nothing, or with -w whole warning lines.
void check_warning_lines(std::string_view err, bool warnings) {
  if (!warnings) {
    require(err.empty());
    return;
  }
  require(err.empty() || err.back() == '\n');
  while (!err.empty()) {
    const std::size_t end = err.find('\n');
    require(err.substr(0, end).starts_with("<stdin>:"));
    require(err.substr(0, end).find(": warning: ") != std::string_view::npos);
    err.remove_prefix(end + 1);
  }
}

std::string read_whole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The pieces of `source` between separators as named files, read as one run
// to standard output, with -o and with -f: all three give the same text.
void check_named_run(const std::vector<std::string_view>& options, std::string_view source) {
  constexpr std::string_view kSeparator = "\n\x1e\n";
  if (source.find(kSeparator) == std::string_view::npos) return;
  namespace fs = std::filesystem;
  // One folder for each process: fuzzers run side by side.
  static const fs::path dir =
      fs::temp_directory_path() / ("dclsift-fuzz-named-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::string> names;
  std::string list;
  for (std::size_t begin = 0;;) {
    const std::size_t end = source.find(kSeparator, begin);
    const std::string name = (dir / ("piece" + std::to_string(names.size()) + ".c")).string();
    std::ofstream(name, std::ios::binary) << source.substr(
        begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    names.push_back(name);
    list += name + "\n";
    if (end == std::string_view::npos || names.size() == 16) break;
    begin = end + kSeparator.size();
  }
  const std::string header = (dir / "out.h").string();
  const std::string list_name = (dir / "names").string();
  std::ofstream(list_name, std::ios::binary) << list;
  std::vector<std::string_view> plain = options;
  std::vector<std::string_view> into_file = options;
  into_file.insert(into_file.end(), {"-o", header});
  std::vector<std::string_view> listed = into_file;
  listed.insert(listed.end(), {"-f", list_name});
  for (const std::string& name : names) {
    plain.push_back(name);
    into_file.push_back(name);
  }
  dclsift::InputStream none{std::string_view()};
  std::string expected;
  std::string err;
  const int status = run_once(plain, none, expected, err);
  for (const auto* args : {&into_file, &listed}) {
    fs::remove(header);
    std::string out;
    std::string file_err;
    dclsift::InputStream empty{std::string_view()};
    require(run_once(*args, empty, out, file_err) == status);
    require(out.empty() && file_err == err);
    require(read_whole(header) == expected);
  }
}

// `text` without spaces and tabs.
std::string without_spaces(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t') kept.push_back(c);
  }
  return kept;
}

// The output of the run with `args` but for `option`.
std::string output_without(std::vector<std::string_view> args, std::string_view option,
                           std::string_view source, int status) {
  std::erase(args, option);
  dclsift::InputStream in(source);
  std::string out;
  std::string err;
  require(run_once(args, in, out, err) == status);
  return out;
}

// Options that change one thing change nothing else: -x of a word that
// stands nowhere in the source, and -t but for spaces.
void check_options_keep_the_rest(const std::vector<std::string_view>& args, std::string_view source,
                                 std::string_view out, int status) {
  const auto given = [&](std::string_view option) {
    return std::find(args.begin(), args.end(), option) != args.end();
  };
  if (given("-xUNUSED") && source.find("UNUSED") == std::string_view::npos) {
    require(output_without(args, "-xUNUSED", source, status) == out);
  }
  if (given("-t")) {
    require(without_spaces(output_without(args, "-t", source, status)) == without_spaces(out));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned flags = data[0];
  std::vector<std::string_view> args;
  std::string letters = "-";
  if (flags & 1u) letters += 'n';
  if (flags & 2u) letters += 's';
  if (flags & 4u) letters += 'p';
  if (flags & 8u) letters += 'c';
  const bool warnings = (flags & 16u) != 0;
  if (warnings) letters += 'w';
  args.push_back(letters);
  const unsigned more = size > 1 ? data[1] : 0;
  if (more & 1u) args.emplace_back("-t");
  if (more & 2u) args.emplace_back("-u");
  if (more & 4u) args.emplace_back("-xUNUSED");
  if (more & 8u) args.emplace_back("-DA");
  if (more & 16u) args.emplace_back("-UB");
  if (more & 32u) args.emplace_back("-DX=3");
  if (more & 64u) {
    args.emplace_back("-UX");
    args.emplace_back("-DB=2");
  }

  const std::size_t skipped = size > 1 ? 2 : 1;
  const std::string_view source(reinterpret_cast<const char*>(data + skipped), size - skipped);
  std::vector<unsigned char> buffer(kBufferSizes[flags >> 5]);
  dclsift::InputStream in(source, buffer);
  std::string out_text;
  std::string err_text;
  const int status = run_once(args, in, out_text, err_text);
  require(status == 0);
  check_warning_lines(err_text, warnings);

  dclsift::InputStream reference(source);
  reference.use_reference_path(true);
  std::string plain_out;
  std::string plain_err;
  require(run_once(args, reference, plain_out, plain_err) == status);
  require(plain_out == out_text && plain_err == err_text);

  if (warnings) {
    // The warnings change nothing on standard output.
    const std::string quiet_letters = letters.substr(0, letters.size() - 1);
    std::vector<std::string_view> quiet_args = args;
    quiet_args[0] = quiet_letters;
    dclsift::InputStream again(source);
    std::string quiet_out;
    std::string quiet_err;
    require(run_once(quiet_args, again, quiet_out, quiet_err) == status);
    require(quiet_out == out_text && quiet_err.empty());
  }

  check_named_run(args, source);
  check_options_keep_the_rest(args, source, out_text, status);

  const bool plain = (flags & 4u) != 0;
  std::string_view body = out_text;
  if (!plain) {
    require(body.starts_with(kPreamble) && body.ends_with(kTrailer));
    require(body.size() >= kPreamble.size() + kTrailer.size());
    body = body.substr(kPreamble.size(), body.size() - kPreamble.size() - kTrailer.size());
  }
  check_prototype_lines(body, (flags & 1u) != 0, plain, (flags & 8u) != 0);
  return 0;
}
