// End-to-end cases: each directory under golden/ holds the input files, the
// arguments, and the exact standard output, standard error and exit status
// expected of the tool run in that directory.
//
//   args             one argument per line (an empty line is an empty argument)
//   stdin            fed to standard input (otherwise /dev/null)
//   redirect         "full": standard output is /dev/full; "closed": it is closed
//   expected.out     standard output (missing: empty)
//   expected.err     standard error (missing: empty)
//   expected.status  exit status (missing: 0)
//
// On a mismatch the actual output is left beside the expected one as
// actual.out and actual.err. DCLSIFT_UPDATE_GOLDEN=1 rewrites the expected
// files from the actual run instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "spawn.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path, const std::string& fallback = "") {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fallback;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> read_args(const fs::path& path) {
  std::vector<std::string> args;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) args.push_back(line);
  return args;
}

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

// What a case says of standard output: "full" or "closed" in `redirect`.
dclsift_tests::Output output_of(const fs::path& dir) {
  const std::string mode = read_file(dir / "redirect");
  if (mode.starts_with("full")) return dclsift_tests::Output::full_device;
  if (mode.starts_with("closed")) return dclsift_tests::Output::closed;
  return dclsift_tests::Output::file;
}

Outcome run_case(const fs::path& dir) {
  // One folder for each build, so that builds tested at once do not meet.
  const fs::path scratch =
      fs::temp_directory_path() /
      ("dclsift-golden-" + std::to_string(std::hash<std::string>{}(DCLSIFT_BINARY)));
  fs::create_directories(scratch);
  const fs::path out_path = scratch / (dir.filename().string() + ".out");
  const fs::path err_path = scratch / (dir.filename().string() + ".err");
  const fs::path stdin_path = fs::exists(dir / "stdin") ? dir / "stdin" : fs::path();

  // A cross build runs the tool through its emulator ("qemu-s390x-static -L ...").
  std::vector<std::string> argv;
  std::istringstream words(DCLSIFT_EMULATOR);
  for (std::string word; words >> word;) argv.push_back(word);
  argv.push_back(DCLSIFT_BINARY);
  for (const std::string& arg : read_args(dir / "args")) argv.push_back(arg);

  Outcome outcome;
  outcome.status =
      dclsift_tests::run_process(argv, dir, stdin_path, output_of(dir), out_path, err_path);
  EXPECT_GE(outcome.status, 0) << "cannot run " << argv[0];
  outcome.out = read_file(out_path);
  outcome.err = read_file(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return outcome;
}

std::vector<fs::path> golden_cases() {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(DCLSIFT_GOLDEN_DIR)) {
    if (entry.is_directory()) cases.push_back(entry.path());
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

class Golden : public testing::TestWithParam<fs::path> {};

TEST_P(Golden, MatchesExpectedOutput) {
  const fs::path& dir = GetParam();
  // A case that cannot exist on this system says why in "skip-on-windows".
#ifdef _WIN32
  if (fs::exists(dir / "skip-on-windows")) GTEST_SKIP() << read_file(dir / "skip-on-windows");
#endif
  if (!dclsift_tests::has_output(output_of(dir))) GTEST_SKIP() << "no such output here";
  const Outcome actual = run_case(dir);
  const char* update = std::getenv("DCLSIFT_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    write_file(dir / "expected.out", actual.out);
    if (actual.err.empty()) {
      fs::remove(dir / "expected.err");
    } else {
      write_file(dir / "expected.err", actual.err);
    }
    if (actual.status == 0) {
      fs::remove(dir / "expected.status");
    } else {
      write_file(dir / "expected.status", std::to_string(actual.status) + "\n");
    }
    return;
  }
  const std::string expected_out = read_file(dir / "expected.out");
  const std::string expected_err = read_file(dir / "expected.err");
  const int expected_status = std::stoi(read_file(dir / "expected.status", "0"));
  EXPECT_EQ(actual.out, expected_out);
  EXPECT_EQ(actual.err, expected_err);
  EXPECT_EQ(actual.status, expected_status);
  if (actual.out != expected_out || actual.err != expected_err) {
    write_file(dir / "actual.out", actual.out);
    write_file(dir / "actual.err", actual.err);
  } else {
    fs::remove(dir / "actual.out");
    fs::remove(dir / "actual.err");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(golden_cases()),
                         [](const testing::TestParamInfo<fs::path>& case_info) {
                           return case_info.param.filename().string();
                         });

}  // namespace
