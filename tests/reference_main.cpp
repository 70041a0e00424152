// The tool with every input read byte by byte through the plain reader: the
// reference that the bulk reader is compared with on large inputs (the
// benchmark's corpora) and by hand.

#include <string_view>
#include <vector>

#include "app/driver.h"

int main(int argc, char** argv) {
  unsigned char stdin_buffer[8192];
  dclsift::InputStream standard_input(0, stdin_buffer);
  standard_input.use_reference_path(true);
  dclsift::OutputSink out(1);
  dclsift::OutputSink err(2);
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return dclsift::run(args, standard_input, out, err, dclsift::ReadPath::reference);
}
