/*
 * Decides whether a path may receive the output and later puts the finished text there. The check
 * only looks at file information and changes nothing, reporting system errors as positive numbers
 * and its own refusals as negative ones. The replacement first compares the old content, then
 * writes a temporary file beside the target and renames it, so a failed write never reaches the
 * target itself.
 */
#include "driver/output_file.h"

#include <cerrno>
#include <vector>

#include "driver/platform.h"

namespace dclsift {

namespace {

long system_write(int fd, const void* data, std::size_t size) {
  return platform::write_bytes(fd, data, size);
}

// The folder that holds `path`, with its trailing separator, or "" for the
// current one.
std::string folder_of(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.rfind('/');
#endif
  // Keeping the separator lets a file name be appended directly: "inc/a.h" gives "inc/", and "a.h"
  // gives "", which still works as a prefix.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the file at `path` holds exactly `text`.
bool holds(const std::string& path, std::string_view text) {
  int fd = -1;
  // A file that is missing or cannot be opened counts as different, so the caller goes on to write
  // it.
  if (platform::open_input(path, fd) != 0) {
    if (fd >= 0) platform::close_file(fd);
    return false;
  }
  std::vector<char> buffer(65536);
  std::size_t matched = 0;
  bool same = true;
  for (;;) {
    const long n = platform::read_bytes(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Reaching the end is not enough: a file holding just the first part of `text` matches in
      // every block, and only the total tells it apart.
      same = same && n == 0 && matched == text.size();
      break;
    }
    const auto size = static_cast<std::size_t>(n);
    // `matched` never exceeds the text's size, so the subtraction cannot wrap; testing it first
    // also catches a file that is longer than the text.
    if (text.size() - matched < size || text.compare(matched, size, buffer.data(), size) != 0) {
      same = false;
      break;
    }
    matched += size;
  }
  platform::close_file(fd);
  return same;
}

int write_all(int fd, std::string_view text, WriteCall write_call) {
  while (!text.empty()) {
    const long n = write_call(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A write that takes no bytes without an error would repeat forever, so it is turned into an
    // I/O error.
    if (n == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

int check_output_file(const std::string& path, std::span<const std::string_view> inputs) {
  platform::FileInfo info;
  if (const int error = platform::file_info(path, info); error != 0) return error;
  if (info.exists) {
    if (info.directory) return EISDIR;
    for (const std::string_view input : inputs) {
      platform::FileInfo input_info;
      // Comparing device and identity instead of names finds the same file under another spelling,
      // such as "a.h" and "./a.h". An input whose information cannot be read is passed over here.
      if (platform::file_info(input, input_info) == 0 && input_info.exists &&
          input_info.device == info.device && input_info.identity == info.identity) {
        return kOutputIsInput;
      }
    }
    // Reached only for an existing file, so a new name ending in ".c" is accepted if its folder
    // exists.
    return path.ends_with(".c") ? kOutputIsSource : 0;
  }
  const std::string folder = folder_of(path);
  platform::FileInfo folder_info;
  if (const int error = platform::file_info(folder.empty() ? "." : folder, folder_info);
      error != 0) {
    return error;
  }
  if (!folder_info.exists) return ENOENT;
  return folder_info.directory ? 0 : ENOTDIR;
}

std::string folder_name(const std::string& path) {
  std::string folder = folder_of(path);
  if (folder.empty()) return ".";
  // "inc/a.h" gives "inc", while "/a.h" keeps its "/", which would otherwise become an empty name.
  if (folder.size() > 1) folder.pop_back();  // the separator, unless it is the root
  return folder;
}

int replace_if_changed(const std::string& path, std::string_view text, WriteCall write_call,
                       bool* folder_failed) {
  if (holds(path, text)) return 0;
  platform::FileInfo old_file;
  const unsigned mode = platform::file_info(path, old_file) == 0 && old_file.exists
                            ? old_file.mode
                            : 0;  // a new file gets what new files get
  std::string temporary;
  int fd = -1;
  if (const int error =
          platform::create_temporary(folder_of(path) + ".dclsift-", mode, temporary, fd);
      error != 0) {
    if (folder_failed != nullptr) *folder_failed = true;
    return error;
  }
  int error = write_all(fd, text, write_call != nullptr ? write_call : system_write);
  platform::close_file(fd);
  if (error == 0) error = platform::replace_file(temporary, path);
  // A failure in either the write or the rename ends here, so no temporary file is left behind to
  // pile up over repeated runs.
  if (error != 0) platform::remove_file(temporary);
  return error;
}

}  // namespace dclsift
