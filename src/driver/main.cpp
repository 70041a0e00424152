/*
 * Sets up the standard streams and argument views, then leaves the work to run, whose result
 * becomes the exit status.
 */
#include <string_view>
#include <vector>

#include "driver/driver.h"

int main(int argc, char** argv) {
  unsigned char stdin_buffer[8192];
  dclsift::InputStream standard_input(0, stdin_buffer);
  dclsift::OutputSink out(1);
  dclsift::OutputSink err(2);
  std::vector<std::string_view> args;
  try {
    // With argc at 0 nothing is skipped, so the range is empty, not reversed.
    args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  } catch (...) {
    err.write("dclsift: out of memory\n");
    return 1;
  }
  return dclsift::run(args, standard_input, out, err);
}
