// The whole run in process: what golden cases cannot reach from outside.

#include "app/driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_system.h"

namespace dclsift {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run_with(std::vector<std::string_view> args, InputStream& in) {
  Outcome outcome{0, {}, {}};
  OutputSink out(outcome.out);
  OutputSink err(outcome.err);
  outcome.status = run(args, in, out, err);
  return outcome;
}

TEST(Driver, ReadsStandardInputFromMemory) {
  InputStream in(std::string_view("int f(a) char a; { }\n"));
  const Outcome outcome = run_with({"-p"}, in);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "int f ( int a );\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(Driver, ReadErrorOnStandardInputFailsTheRun) {
  const int fd = dclsift_tests::open_write_only();  // reading it fails
  ASSERT_GE(fd, 0);
  unsigned char buffer[64];
  InputStream in(fd, buffer);
  const Outcome outcome = run_with({}, in);
  dclsift_tests::close_descriptor(fd);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "dclsift: standard input: Bad file descriptor\n");
  // The preamble was written before the error, and no trailer after it.
  EXPECT_TRUE(outcome.out.starts_with("#ifdef __STDC__\n"));
  EXPECT_EQ(outcome.out.find("#undef P"), std::string::npos);
}

TEST(Driver, UnreadableFileStopsTheRunAndKeepsEarlierOutput) {
  if (!dclsift_tests::permissions_bind()) GTEST_SKIP() << "permissions do not bind here";
  const auto dir = std::filesystem::temp_directory_path() /
                   ("dclsift-perm-" + std::to_string(dclsift_tests::process_id()));
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.c").string();
  const std::string locked = (dir / "locked.c").string();
  std::ofstream(good) << "int f(void) { }\n";
  std::ofstream(locked) << "int g(void) { }\n";
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  InputStream in(std::string_view(""));
  const Outcome outcome = run_with({"-p", good, locked, good}, in);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "\n/* " + good + " */\nint f ( void );\n");
  EXPECT_EQ(outcome.err, "dclsift: " + locked + ": Permission denied\n");
}

#ifdef _WIN32
// Names that Windows maps to devices are the files they name, and a path
// with "." and ".." or trailing dots reads as Windows users expect.
TEST(Driver, DeviceNamesAndDotsNameFiles) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("dclsift-dev-" + std::to_string(dclsift_tests::process_id()));
  std::filesystem::create_directories(dir / "sub");
  // Made and removed through an extended-length name: "aux.c" alone is the device.
  const std::filesystem::path file(L"\\\\?\\" + (dir / "aux.c").wstring());
  std::ofstream(file) << "int f(void) { }\n";
  const std::string spelled = (dir / "sub" / ".." / "." / "aux.c..").string();
  InputStream in(std::string_view(""));
  const Outcome outcome = run_with({"-p", spelled}, in);
  std::filesystem::remove(file);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "\n/* " + spelled + " */\nint f ( void );\n");
}
#endif

#ifndef _WIN32
// A name is opened whatever its length: one that fits the short copy made
// to open it, one just past it, and a long one (on Windows, names past 260
// characters need a setting of the system).
TEST(Driver, NamesOfAnyLengthOpenTheirFiles) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("dclsift-long-" + std::to_string(dclsift_tests::process_id()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "f.c") << "int f(void) { }\n";
  const std::string base = dir.string() + "/";
  for (const std::size_t length : {std::size_t{254}, std::size_t{255}, std::size_t{256},
                                   std::size_t{257}, std::size_t{1000}}) {
    // Slashes in a row read as one.
    const std::string name = base + std::string(length - base.size() - 3, '/') + "f.c";
    InputStream in(std::string_view(""));
    const Outcome outcome = run_with({"-p", name}, in);
    EXPECT_EQ(outcome.status, 0) << length << ": " << outcome.err;
    EXPECT_EQ(outcome.out, "\n/* " + name + " */\nint f ( void );\n") << length;
  }
  std::filesystem::remove_all(dir);
}
#endif

TEST(Driver, CommandLineStopsAtFirstNonOption) {
  const std::vector<std::string_view> args = {"-n", "-", "-sp", "", "-x"};
  const CommandLine line = parse_command_line(args);
  EXPECT_TRUE(line.valid);
  EXPECT_EQ(line.first_file, 3u);
  EXPECT_TRUE(line.options.line_numbers);
  EXPECT_TRUE(line.options.include_static);
  EXPECT_FALSE(line.options.ansi_wrapper);
}

}  // namespace
}  // namespace dclsift
