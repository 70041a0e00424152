// Option -o: the output file is replaced whole, only when its text changes,
// and is left as it was whenever the run or the write fails.

#include "app/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "test_system.h"

namespace dclsift {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder with a small source a.c and a path for a.h, which does not exist until
// a test or the tool writes it. Tests of one process reuse the same folder name, so TearDown has
// to remove everything.
class OutputFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dclsift-o-" + std::to_string(dclsift_tests::process_id()));
    fs::create_directories(dir_);
    source_ = (dir_ / "a.c").string();
    header_ = (dir_ / "a.h").string();
    write(source_, "int f(void) { }\n");
  }
  void TearDown() override {
    // One test takes the write permission from the folder; without giving it back, the entries in
    // it could not be deleted.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  static void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const std::string& path) {
    // A file that cannot be opened reads as empty text, so comparing with expected() also proves
    // that the file is there.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The run of `dclsift -p -o a.h a.c` (and more arguments): its status and messages.
  int run_tool(std::string& err, std::vector<std::string_view> extra = {}) {
    // The letter o comes last in "-po", so the next argument, header_, is its value. Extra
    // arguments follow the source as further inputs.
    std::vector<std::string_view> args = {"-po", header_, source_};
    args.insert(args.end(), extra.begin(), extra.end());
    InputStream in(std::string_view(""));
    std::string out;
    OutputSink out_sink(out);
    OutputSink err_sink(err);
    const int status = run(args, in, out_sink, err_sink);
    EXPECT_EQ(out, "");  // everything goes to the file
    return status;
  }
  // Files left in the folder besides the source and the header.
  std::vector<std::string> strays() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // What shows up here would be, for example, a temporary file that a replacement failed to
      // clean up.
      if (name != "a.c" && name != "a.h") names.push_back(name);
    }
    return names;
  }
  // The comment line carries the source path just as run_tool passes it, so both must use source_
  // unchanged.
  std::string expected() const { return "\n/* " + source_ + " */\nint f ( void );\n"; }

  fs::path dir_;
  std::string source_;
  std::string header_;
};

TEST_F(OutputFile, WritesANewFile) {
  std::string err;
  EXPECT_EQ(run_tool(err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(read(header_), expected());
  EXPECT_TRUE(strays().empty());
}

TEST_F(OutputFile, SameTextLeavesTheFileUntouched) {
  write(header_, expected());
  // An hour back, so that a rewrite would show even on a file system with coarse time stamps.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(header_, old_time);
  const auto before = fs::last_write_time(header_);  // as the file system keeps it
  std::string err;
  EXPECT_EQ(run_tool(err), 0);
  EXPECT_EQ(fs::last_write_time(header_), before);
  EXPECT_EQ(read(header_), expected());
}

TEST_F(OutputFile, ChangedTextReplacesTheFileAndKeepsItsMode) {
  write(header_, "old text\n");
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode
  // that was not carried over would show.
  fs::permissions(header_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string err;
  EXPECT_EQ(run_tool(err), 0);
  EXPECT_EQ(read(header_), expected());
#ifndef _WIN32  // Windows files have no such permissions
  EXPECT_EQ(fs::status(header_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  EXPECT_TRUE(strays().empty());
}

TEST_F(OutputFile, FailedInputKeepsTheOldText) {
  write(header_, "old text\n");
  std::string err;
  const std::string missing = (dir_ / "missing.c").string();
  // The good a.c comes first and the missing file second, so the run fails after it already had
  // one input to deliver from.
  EXPECT_EQ(run_tool(err, {missing}), 1);
  EXPECT_EQ(err, "dclsift: " + missing + ": No such file or directory\n");
  EXPECT_EQ(read(header_), "old text\n");
  EXPECT_TRUE(strays().empty());
}

TEST_F(OutputFile, FolderThatCannotBeWrittenKeepsTheOldText) {
  // A user whom mode bits do not stop, such as root, could still write into the folder.
  if (!dclsift_tests::permissions_bind()) GTEST_SKIP() << "permissions do not bind here";
  write(header_, "old text\n");
  // Mode 0500 lets the folder be read and entered, but no file can be created or renamed in it.
  // The header itself keeps its own mode, and the message names the folder.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  std::string err;
  EXPECT_EQ(run_tool(err), 1);
  EXPECT_EQ(err, "dclsift: " + dir_.string() + ": Permission denied\n");
  EXPECT_EQ(read(header_), "old text\n");
}

// A write that stops with a full disk after part of the text.
long write_then_fill_the_disk(int fd, const void* data, std::size_t size) {
  // The flag lives across calls: the first call writes, the second fails and clears it, so the
  // next use starts from the beginning again.
  static bool written = false;
  if (written) {
    written = false;
    errno = ENOSPC;
    return -1;
  }
  written = true;
  // Writes at most 4 bytes and returns the short count, which makes the caller come back for the
  // rest and meet the error.
  return dclsift_tests::write_descriptor(fd, data, size < 4 ? size : 4);
}

TEST_F(OutputFile, FaultInTheMiddleOfTheWriteKeepsTheOldText) {
  write(header_, "old text\n");
  // expected() is longer than 4 bytes, so the second, failing call is reached; its errno value is
  // the result.
  EXPECT_EQ(replace_if_changed(header_, expected(), write_then_fill_the_disk), ENOSPC);
  EXPECT_EQ(read(header_), "old text\n");
  EXPECT_TRUE(strays().empty());
}

TEST_F(OutputFile, WarningsOfCapitalWStillWriteTheFile) {
  write(source_, "int f ARGS((int a)) { }\n");
  const std::vector<std::string_view> args = {"-Wpo", header_, source_};
  InputStream in(std::string_view(""));
  std::string out;
  std::string warnings;
  OutputSink out_sink(out);
  OutputSink err_sink(warnings);
  // Status 1 here does not mean that nothing was written: the warning sets the status, while the
  // declarations still reach the header.
  EXPECT_EQ(run(args, in, out_sink, err_sink), 1);
  EXPECT_NE(warnings.find("warning:"), std::string::npos);
  EXPECT_NE(read(header_).find("int f ARGS"), std::string::npos);
}

}  // namespace
}  // namespace dclsift
