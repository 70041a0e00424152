#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "base/platform.h"

namespace {

// The run on the standard streams, with the arguments as UTF-8 text.
int run_on_standard_streams(const std::vector<std::string_view>& args) {
  dclsift::platform::use_binary_standard_streams();
  // A file-size limit is then a write error like any other, with its message.
  dclsift::platform::ignore_file_size_signal();
  unsigned char stdin_buffer[8192];
  dclsift::InputStream standard_input(0, stdin_buffer);
  dclsift::OutputSink out(1);
  dclsift::OutputSink err(2);
  return dclsift::run(args, standard_input, out, err);
}

int out_of_memory() {
  dclsift::OutputSink err(2);
  err.write("dclsift: out of memory\n");
  return 1;
}

}  // namespace

#ifdef _WIN32
// Windows passes the arguments in UTF-16 only through the wide entry point.
int wmain(int argc, wchar_t** argv) {
  try {
    const std::vector<std::string> utf8 = dclsift::platform::utf8_arguments(argc, argv);
    return run_on_standard_streams(std::vector<std::string_view>(utf8.begin(), utf8.end()));
  } catch (...) {
    return out_of_memory();
  }
}
#else
int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  try {
    args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  } catch (...) {
    return out_of_memory();
  }
  return run_on_standard_streams(args);
}
#endif
