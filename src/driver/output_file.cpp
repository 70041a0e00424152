#include "driver/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace dclsift {

namespace {

long system_write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

// The folder that holds `path`, with a trailing slash, or "" for the
// current one.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the file at `path` holds exactly `text`.
bool holds(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  std::vector<char> buffer(65536);
  std::size_t matched = 0;
  bool same = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = same && n == 0 && matched == text.size();
      break;
    }
    const auto size = static_cast<std::size_t>(n);
    if (text.size() - matched < size || text.compare(matched, size, buffer.data(), size) != 0) {
      same = false;
      break;
    }
    matched += size;
  }
  ::close(fd);
  return same;
}

int write_all(int fd, std::string_view text, WriteCall write_call) {
  while (!text.empty()) {
    const long n = write_call(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The permissions of a new output file: those of the file it replaces, or
// what the process's file mode mask leaves of rw-rw-rw-.
mode_t new_file_mode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int check_output_file(const std::string& path, std::span<const std::string_view> inputs) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    for (const std::string_view input : inputs) {
      struct stat input_info {};
      if (::stat(std::string(input).c_str(), &input_info) == 0 &&
          input_info.st_dev == info.st_dev && input_info.st_ino == info.st_ino) {
        return -1;
      }
    }
    return 0;
  }
  if (errno != ENOENT) return errno;
  const std::string folder = folder_of(path);
  struct stat folder_info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &folder_info) != 0) return errno;
  return S_ISDIR(folder_info.st_mode) ? 0 : ENOTDIR;
}

int replace_if_changed(const std::string& path, std::string_view text, WriteCall write_call) {
  if (holds(path, text)) return 0;
  std::string temporary = folder_of(path) + ".dclsift-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno;
  int error = ::fchmod(fd, new_file_mode(path)) == 0 ? 0 : errno;
  if (error == 0) error = write_all(fd, text, write_call != nullptr ? write_call : system_write);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

}  // namespace dclsift
