// Out-of-memory fault injection: runs the tool in process and makes the k-th
// allocation fail, for every k from the first allocation of the run to the
// last. Each run must end with the normal output, or with the out-of-memory
// message, status 1 and a prefix of the normal output; and it must give back
// every block it took.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "test_system.h"

namespace {

std::int64_t fail_countdown = -1;  // the allocation that fails; -1: none
std::int64_t allocations = 0;      // allocations made so far
std::int64_t live_blocks = 0;      // blocks taken and not given back

void* allocate(std::size_t size) {
  if (fail_countdown >= 0 && fail_countdown-- == 0) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  ++allocations;
  ++live_blocks;
  return block;
}

void release(void* block) noexcept {
  if (block == nullptr) return;
  --live_blocks;
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  release(block);
}

namespace {

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
  std::int64_t allocations = 0;
  std::int64_t leaked = 0;
};

// One in-process run on `input` as standard input, with the allocation
// `fail_at` (counted from 0) failing, or none for -1.
Outcome run_once(const std::vector<std::string_view>& args, std::string_view input,
                 std::int64_t fail_at) {
  Outcome outcome;
  outcome.out.reserve(1 << 20);
  outcome.err.reserve(1 << 10);
  {
    dclsift::InputStream in(input);
    dclsift::OutputSink out(outcome.out);
    dclsift::OutputSink err(outcome.err);
    const std::int64_t live_before = live_blocks;
    const std::int64_t count_before = allocations;
    fail_countdown = fail_at;
    outcome.status = dclsift::run(args, in, out, err);
    fail_countdown = -1;
    outcome.allocations = allocations - count_before;
    outcome.leaked = live_blocks - live_before;
  }
  return outcome;
}

void check_every_failure_point(const std::vector<std::string_view>& args, std::string_view input) {
  const Outcome normal = run_once(args, input, -1);
  ASSERT_EQ(normal.status, 0);
  ASSERT_GT(normal.allocations, 0);
  ASSERT_EQ(normal.leaked, 0);
  for (std::int64_t k = 0; k < normal.allocations; ++k) {
    const Outcome failed = run_once(args, input, k);
    ASSERT_EQ(failed.leaked, 0) << "allocation " << k;
    if (failed.status == 0) {
      ASSERT_EQ(failed.out, normal.out) << "allocation " << k;
      ASSERT_EQ(failed.err, "") << "allocation " << k;
    } else {
      ASSERT_EQ(failed.status, 1) << "allocation " << k;
      ASSERT_EQ(failed.err, "dclsift: out of memory\n") << "allocation " << k;
      ASSERT_TRUE(normal.out.starts_with(failed.out)) << "allocation " << k;
    }
  }
}

constexpr std::string_view kMixedSource =
    "int f(int a, char *b) { return a; }\n"
    "long g(a, b) char a; int *b; { }\n"
    "h(x, y) register int x, y; { }\n"
    "k(c) unsigned char c; { }\n"
    "static int s(void) { }\n"
    "int (*fp)(int);\n"
    "int q(void) { }\n";

TEST(OutOfMemory, EveryAllocationOfAnOrdinaryRun) {
  check_every_failure_point({"-s"}, kMixedSource);
}

TEST(OutOfMemory, EveryAllocationWithManyOldStyleParameters) {
  std::string source = "int many(";
  for (int i = 0; i < 30; ++i) source += (i ? ", p" : "p") + std::to_string(i);
  source += ")\n";
  for (int i = 29; i >= 0; i -= 2) source += "char p" + std::to_string(i) + ", *q;\n";
  source += "{ }\n";
  check_every_failure_point({"-n"}, source);
}

TEST(OutOfMemory, EveryAllocationWithLongNamesAndNamedFiles) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("dclsift-oom-" + std::to_string(dclsift_tests::process_id()) + ".c");
  std::ofstream(file) << "int " << std::string(300, 'n') << "(int " << std::string(200, 'x')
                      << ") { }\n";
  const std::string name = file.string();
  check_every_failure_point({"-p", name, name}, "");
  std::filesystem::remove(file);
}

}  // namespace
