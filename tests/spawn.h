// Runs the tool as a process of its own, for the end-to-end cases: the one
// part of the tests that differs between POSIX systems and Windows.

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dclsift_tests {

/// Where the tool's standard output goes.
enum class Output { file, full_device, closed };

/// Runs `argv` (the program first, found on the PATH if it has no folder)
/// in `dir`, with standard input from `in` (or empty), standard output to
/// `out` (or as `output` says) and standard error to `err`. Returns the exit
/// status, 128 plus the signal for a killed process, or -1 when it could not
/// be run.
int run_process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                const std::filesystem::path& in, Output output, const std::filesystem::path& out,
                const std::filesystem::path& err);

/// The ways of redirecting standard output that this system has.
bool has_output(Output output);

}  // namespace dclsift_tests
