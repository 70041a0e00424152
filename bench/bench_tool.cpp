// The benchmark's helper: makes its inputs and times whole runs of commands.
//
//   bench_tool corpus <dir> <megabytes> <seed>   realistic C sources in files
//   bench_tool source <file> <megabytes> <seed>  the same as one file
//   bench_tool hostile <kind> <file> <size>      one pathological input
//   bench_tool time <rounds> <stdin> -- <command> [args...]
//   bench_tool scans                             which byte scans the tool uses
//
// "time" runs the command <rounds> times, with <stdin> as standard input and
// standard output thrown away, and prints the median wall time in
// nanoseconds and the largest peak resident size of a run in KiB. A run that
// fails is reported and ends the timing with status 1.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "lex/byte_scan.h"

namespace {

// A small generator of its own, so that a seed gives the same corpus with
// every standard library.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool chance(std::size_t percent) { return below(100) < percent; }
};

const std::vector<std::string_view> kTypes = {"int",    "char *",        "const char *", "long",
                                              "double", "struct node *", "unsigned",     "size_t",
                                              "float",  "void *"};
const std::vector<std::string_view> kNames = {"count", "buffer", "node",  "limit",  "flags",
                                              "index", "value",  "table", "cursor", "depth"};

std::string name(Random& random) {
  return std::string(kNames[random.below(kNames.size())]) + "_" +
         std::to_string(random.below(1000));
}

void comment_block(std::string& out, Random& random) {
  out += "/*\n";
  for (std::size_t lines = 2 + random.below(12); lines > 0; --lines) {
    out += " * " + name(random) + " keeps the " + name(random) +
           " in step; it's called once per pass (see \"notes\").\n";
  }
  out += " */\n";
}

void directives(std::string& out, Random& random) {
  for (std::size_t lines = 1 + random.below(5); lines > 0; --lines) {
    switch (random.below(5)) {
      case 0:
        out += "#include <" + name(random) + ".h>\n";
        break;
      case 1:
        out += "#define " + name(random) + "(x, y) \\\n    ((x) > (y) ? (x) : (y))\n";
        break;
      case 2:
        out += "#if defined(" + name(random) + ") && !defined(" + name(random) + ")\n";
        break;
      case 3:
        out += "  #  define " + name(random) + " 42 /* indented */\n";
        break;
      default:
        out += "#endif // " + name(random) + "\n";
    }
  }
}

// Statements in about the proportions of real C code: mostly assignments
// and calls, some control flow, now and then a literal or a comment (about
// one brace, quote, slash, backslash or "#" in 35 bytes, as in the C sources
// of a Debian system).
void statement(std::string& out, Random& random, int depth) {
  const std::string indent(static_cast<std::size_t>(4 * depth), ' ');
  const std::size_t kind = random.below(24);
  if (kind < 2 && depth < 4) {
    out += indent + "if (" + name(random) + " > " + std::to_string(random.below(100)) + ") {\n";
    statement(out, random, depth + 1);
    statement(out, random, depth + 1);
    out += indent + "}\n";
  } else if (kind < 3 && depth < 4) {
    out += indent + "for (i = 0; i < " + name(random) + "; i++) {\n";
    statement(out, random, depth + 1);
    out += indent + "}\n";
  } else if (kind < 4) {
    out += indent + "report(\"%s: %d items\\n\", " + name(random) + ", n);\n";
  } else if (kind < 5) {
    out += indent + "if (*" + name(random) + " == '\\n')\n" + indent + "    return -1;\n";
  } else if (kind < 7) {
    out += indent + "/* " + name(random) + " keeps " + name(random) + " within the limit */\n";
  } else if (kind < 9) {
    out += indent + name(random) + " += " + name(random) + ";  // not " + name(random) + "\n";
  } else if (kind < 16) {
    out += indent + name(random) + "->" + name(random) + " = " + name(random) + "(" + name(random) +
           ", " + name(random) + " + " + std::to_string(random.below(64)) + ");\n";
  } else {
    out += indent + name(random) + " = " + name(random) + " * " + name(random) + " - " +
           name(random) + ";\n";
  }
}

void body(std::string& out, Random& random) {
  out += "{\n";
  for (std::size_t lines = 3 + random.below(40); lines > 0; --lines) statement(out, random, 1);
  out += "    return 0;\n}\n\n";
}

void ansi_definition(std::string& out, Random& random) {
  out += random.chance(20) ? "static " : "";
  out += std::string(kTypes[random.below(kTypes.size())]) + " " + name(random) + "(";
  const std::size_t params = random.below(5);
  if (params == 0) out += "void";
  for (std::size_t i = 0; i < params; ++i) {
    out += (i ? ", " : "") + std::string(kTypes[random.below(kTypes.size())]) + " " + name(random);
  }
  out += ")\n";
  body(out, random);
}

void old_style_definition(std::string& out, Random& random) {
  out += name(random) + "(";
  const std::size_t params = 1 + random.below(4);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < params; ++i) names.push_back(name(random) + std::to_string(i));
  for (std::size_t i = 0; i < params; ++i) out += (i ? ", " : "") + names[i];
  out += ")\n";
  for (std::size_t i = 0; i < params; ++i) {
    out += "    " + std::string(random.chance(30) ? "register " : "") +
           std::string(kTypes[random.below(kTypes.size())]) + " " + names[i] + ";\n";
  }
  body(out, random);
}

void declarations(std::string& out, Random& random) {
  out += "extern int " + name(random) + "(const char *, int);\n";
  out += "static const char *" + name(random) + "[] = { \"a\", \"b\", \"c\" };\n";
  out += "typedef struct " + name(random) + " { int x; long y; } " + name(random) + "_t;\n\n";
}

// One source file of about `bytes` bytes.
std::string source_file(Random& random, std::size_t bytes, bool crlf) {
  std::string out;
  comment_block(out, random);
  while (out.size() < bytes) {
    switch (random.below(6)) {
      case 0:
        comment_block(out, random);
        break;
      case 1:
        directives(out, random);
        break;
      case 2:
        declarations(out, random);
        break;
      case 3:
        old_style_definition(out, random);
        break;
      default:
        ansi_definition(out, random);
    }
  }
  if (!crlf) return out;
  std::string converted;
  converted.reserve(out.size() + out.size() / 16);
  for (const char c : out) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file) {
    std::cerr << "bench_tool: cannot write " << path << "\n";
    std::exit(1);
  }
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// `size` counts words, parameters or braces, or bytes for the long runs.
std::string hostile(std::string_view kind, std::size_t size) {
  if (kind == "words") return "int f(" + repeat(" w", size) + ") { }\n";
  if (kind == "parameters") {
    std::string text = "f(";
    for (std::size_t i = 0; i < size; ++i) text += (i ? ", a" : "a") + std::to_string(i);
    text += ")\n";
    for (std::size_t i = size; i-- > 0;) text += "long a" + std::to_string(i) + ";\n";
    return text + "{ }\n";
  }
  if (kind == "braces") return "int f(void) " + repeat("{", size) + repeat("}", size) + "\n";
  if (kind == "comment") return "/*" + repeat("comment text\n", size / 13) + "*/ int f(void) { }\n";
  if (kind == "string") return "char *s = \"" + repeat("string text ", size / 12) + "\";\n";
  if (kind == "directive")
    return "#define LONG " + repeat("x + ", size / 4) + "\nint f(void) { }\n";
  if (kind == "identifier") return "int " + std::string(size, 'n') + "(void) { }\n";
  if (kind == "typedefs") {
    // `size` typedef names that differ in their last bytes, then a function
    // whose parameter has each type.
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += "typedef int t" + std::to_string(i) + ";\n";
    for (std::size_t i = 0; i < size; ++i) {
      const std::string n = std::to_string(i);
      text += "t" + n + " f" + n + "(t" + n + " a) { }\n";
    }
    return text;
  }
  if (kind == "nested" || kind == "nested_functions") {
    // `size` nested #if groups, a declaration (or a function) in each.
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
      text += "#ifdef L" + std::to_string(i) + "\n";
      text += kind == "nested" ? "int v" + std::to_string(i) + ";\n"
                               : "int f" + std::to_string(i) + "(void) { return 0; }\n";
    }
    for (std::size_t i = 0; i < size; ++i) text += "#endif\n";
    return text;
  }
  std::cerr << "bench_tool: unknown input kind " << kind << "\n";
  std::exit(2);
}

// Runs `argv` once; returns the wall time in nanoseconds and adds to
// `peak_kib` the run's peak resident size, or returns -1 if it failed.
std::int64_t time_once(char** argv, const char* input, long& peak_kib) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int in = ::open(input, O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(127);
    ::execvp(argv[0], argv);
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child) return -1;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  peak_kib = std::max(peak_kib, usage.ru_maxrss);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
}

int time_command(int rounds, const char* input, char** argv) {
  std::vector<std::int64_t> times;
  long peak_kib = 0;
  for (int i = 0; i < rounds; ++i) {
    const std::int64_t ns = time_once(argv, input, peak_kib);
    if (ns < 0) {
      std::cerr << "bench_tool: " << argv[0] << " failed\n";
      return 1;
    }
    times.push_back(ns);
  }
  std::sort(times.begin(), times.end());
  std::cout << times[times.size() / 2] << " " << peak_kib << "\n";
  return 0;
}

int usage() {
  std::cerr << "usage: bench_tool corpus <dir> <MB> <seed> | source <file> <MB> <seed> |"
               " hostile <kind> <file> <size> | time <rounds> <stdin> -- <command...>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view mode = argv[1];
  if ((mode == "corpus" || mode == "source") && argc == 5) {
    const auto total = static_cast<std::size_t>(std::stoull(argv[3]) << 20);
    Random random{std::stoull(argv[4]) * 2654435761u + 1};
    if (mode == "source") {
      write_file(argv[2], source_file(random, total, false));
      return 0;
    }
    std::filesystem::create_directories(argv[2]);
    std::size_t written = 0;
    for (int n = 0; written < total; ++n) {
      const std::string text = source_file(random, 16384 + random.below(300000), n % 5 == 4);
      write_file(std::filesystem::path(argv[2]) / ("unit" + std::to_string(n) + ".c"), text);
      written += text.size();
    }
    return 0;
  }
  if (mode == "scans") {
    std::cout << dclsift::byte_scan_kind() << "\n";
    return 0;
  }
  if (mode == "hostile" && argc == 5) {
    write_file(argv[3], hostile(argv[2], static_cast<std::size_t>(std::stoull(argv[4]))));
    return 0;
  }
  if (mode == "time" && argc >= 6 && std::string_view(argv[4]) == "--") {
    return time_command(std::stoi(argv[2]), argv[3], argv + 5);
  }
  return usage();
}
