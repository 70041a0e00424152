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

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;  // NOLINT: the environment the tool is run with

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

Outcome run_case(const fs::path& dir) {
  const fs::path scratch =
      fs::temp_directory_path() / ("dclsift-golden-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const std::string out_path = (scratch / (dir.filename().string() + ".out")).string();
  const std::string err_path = (scratch / (dir.filename().string() + ".err")).string();
  const std::vector<std::string> args = read_args(dir / "args");
  const std::string mode = read_file(dir / "redirect");
  const fs::path stdin_path = fs::exists(dir / "stdin") ? dir / "stdin" : fs::path("/dev/null");

  // A cross build runs the tool through its emulator ("qemu-s390x-static -L ...").
  std::vector<std::string> emulator;
  std::istringstream words(DCLSIFT_EMULATOR);
  for (std::string word; words >> word;) emulator.push_back(word);
  std::vector<char*> argv;
  for (std::string& word : emulator) argv.push_back(word.data());
  std::string program = DCLSIFT_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> arg_copies = args;
  for (std::string& arg : arg_copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Spawned, not forked: a forked child of a process under qemu-user can
  // hang before it execs.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  if (mode.starts_with("full")) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else if (mode.starts_with("closed")) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot run " << argv[0];
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  Outcome outcome;
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  outcome.out = read_file(out_path);
  outcome.err = read_file(err_path);
  fs::remove_all(scratch);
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
