// The POSIX side of the platform layer.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "driver/platform.h"

namespace dclsift::platform {

int open_input(std::string_view name, int& fd) {
  const std::string path(name);
  // O_NOCTTY keeps a terminal opened by name from becoming the controlling one.
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat info {};
  // POSIX lets a directory be opened read-only, so it is told apart by its type here.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
  return 0;
}

void close_file(int fd) noexcept {
  ::close(fd);
}

long read_bytes(int fd, void* buffer, std::size_t size) noexcept {
  return ::read(fd, buffer, size);
}

long write_bytes(int fd, const void* data, std::size_t size) noexcept {
  return ::write(fd, data, size);
}

int file_info(std::string_view name, FileInfo& info) {
  info = FileInfo{};
  const std::string path(name);
  struct stat status {};
  // A missing name is no error: 0 is returned with `exists` still false. Symbolic links are
  // followed, so a link and its target give the same identity.
  if (::stat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
  info.exists = true;
  info.directory = S_ISDIR(status.st_mode);
  info.device = static_cast<std::uint64_t>(status.st_dev);
  info.identity = static_cast<std::uint64_t>(status.st_ino);
  info.mode = status.st_mode & 07777;
  return 0;
}

int create_temporary(const std::string& prefix, unsigned mode, std::string& name, int& fd) {
  name = prefix + "XXXXXX";
  // Replaces the six X's in place, so `name` then holds the real name.
  fd = ::mkstemp(name.data());
  if (fd < 0) return errno;
  if (mode == 0) {
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    // Kept first, since the clean-up calls may change `errno`.
    const int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    return error;
  }
  return 0;
}

// Both names must be on one file system, else rename fails with EXDEV.
int replace_file(const std::string& from, const std::string& to) noexcept {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void remove_file(const std::string& name) noexcept {
  ::unlink(name.c_str());
}

void use_binary_standard_streams() noexcept {}

}  // namespace dclsift::platform
