// The POSIX side of the platform layer.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "base/platform.h"

namespace dclsift::platform {

namespace {

// Opens `name` for reading, and no more.
int open_for_reading(std::string_view name, int& fd) {
  // Most names fit on the stack, where their NUL is added without a copy on
  // the heap for each file.
  char short_path[256];
  std::string long_path;
  const char* path = short_path;
  if (name.size() < sizeof short_path) {
    if (!name.empty()) std::memcpy(short_path, name.data(), name.size());
    short_path[name.size()] = '\0';
  } else {
    long_path.assign(name);
    path = long_path.c_str();
  }
  fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  return fd < 0 ? errno : 0;
}

}  // namespace

int open_input(std::string_view name, int& fd) {
  if (const int error = open_for_reading(name, fd); error != 0) return error;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
  return 0;
}

int open_source(std::string_view name, int& fd) {
#ifdef __linux__
  return open_for_reading(name, fd);
#else
  return open_input(name, fd);
#endif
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

namespace {

FileKind kind_of(mode_t mode) noexcept {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::directory;
  if (S_ISCHR(mode)) return FileKind::character_device;
  if (S_ISBLK(mode)) return FileKind::block_device;
  if (S_ISFIFO(mode)) return FileKind::fifo;
  if (S_ISSOCK(mode)) return FileKind::socket;
  return FileKind::other;
}

// What `status` tells of an existing file.
FileInfo info_of(const struct stat& status) noexcept {
  FileInfo info;
  info.exists = true;
  info.directory = S_ISDIR(status.st_mode);
  info.kind = kind_of(status.st_mode);
  info.device = static_cast<std::uint64_t>(status.st_dev);
  info.identity = static_cast<std::uint64_t>(status.st_ino);
  info.mode = status.st_mode & 07777;
  info.has_owner = true;
  info.owner = static_cast<std::uint32_t>(status.st_uid);
  info.group = static_cast<std::uint32_t>(status.st_gid);
  return info;
}

// Whether `path` is an entry of the folder that lists the process's own open
// descriptors, /proc/PID/fd (or a thread's, /proc/PID/task/TID/fd), whatever
// way leads to that folder: the entry's number goes to `descriptor`.
bool is_own_descriptor(const std::string& path, int& descriptor) {
  const std::size_t slash = path.rfind('/');
  const std::string_view number =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  // Digits only: the number of a descriptor takes no sign.
  if (number.empty() || number[0] < '0' || number[0] > '9') return false;
  int value = 0;
  const auto [end, fault] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (fault != std::errc() || end != number.data() + number.size()) return false;
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::unique_ptr<char, void (*)(void*)> real(::realpath(folder.c_str(), nullptr), std::free);
  if (real == nullptr) return false;
  const std::string own = "/proc/" + std::to_string(::getpid());
  std::string_view rest(real.get());
  if (!rest.starts_with(own)) return false;
  rest.remove_prefix(own.size());
  if (rest.starts_with("/task/")) {
    rest.remove_prefix(6);
    const std::size_t task_end = rest.find('/');
    if (task_end == 0 || task_end == std::string_view::npos) return false;
    rest.remove_prefix(task_end);
  }
  if (rest != "/fd") return false;
  descriptor = value;
  return true;
}

}  // namespace

int file_info(std::string_view name, FileInfo& info) {
  info = FileInfo{};
  const std::string path(name);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
  info = info_of(status);
  return 0;
}

int descriptor_info(int descriptor, FileInfo& info) {
  info = FileInfo{};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return errno;
  info = info_of(status);
  return 0;
}

int follow_links(const std::string& name, std::string& target, int& descriptor) {
  target = name;
  descriptor = -1;
  // As the system does, up to 40 links in a row.
  for (int links = 0; links < 40; ++links) {
    if (is_own_descriptor(target, descriptor)) return 0;
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
    std::string text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(target.c_str(), text.data(), text.size());
    if (length < 0) return errno;
    text.resize(static_cast<std::size_t>(length));
    // A relative link is relative to the folder that holds it.
    if (!text.empty() && text[0] != '/') {
      const std::size_t slash = target.rfind('/');
      if (slash != std::string::npos) text.insert(0, target, 0, slash + 1);
    }
    target = std::move(text);
  }
  return ELOOP;
}

int create_temporary(const std::string& prefix, std::string& name, int& fd) {
  name = prefix + "XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  return fd < 0 ? errno : 0;
}

int create_unnamed(const std::string& folder, int& fd) {
#ifdef O_TMPFILE
  fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return 0;
  // A file system without such files says so in one of these ways.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) return ENOTSUP;
  return errno;
#else
  (void)folder;
  fd = -1;
  return ENOTSUP;
#endif
}

int name_unnamed(int fd, const std::string& name) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, path, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

namespace {

// A socket is written through a connection to it.
int connect_to_socket(const std::string& name, int& fd) {
  sockaddr_un address{};
  if (name.size() >= sizeof address.sun_path) return ENAMETOOLONG;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error;
  }
  return 0;
}

}  // namespace

int duplicate_descriptor(int descriptor, int& fd) {
  fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  return fd < 0 ? errno : 0;
}

int open_output_device(const std::string& name, int& fd) {
  struct stat status {};
  if (::stat(name.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) {
    return connect_to_socket(name, fd);
  }
  fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Once open, the writes wait for the reader as they do to any pipe.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error;
  }
  return 0;
}

int take_mode_and_owner(int fd, const FileInfo& old) {
  mode_t mode = static_cast<mode_t>(old.mode);
  if (!old.exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (old.exists && old.has_owner &&
      ::fchown(fd, static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group)) != 0 &&
      errno != EPERM) {
    return errno;
  }
  return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

int sync_file(int fd) noexcept {
  return ::fsync(fd) == 0 ? 0 : errno;
}

long read_bytes_at(int fd, void* buffer, std::size_t size, std::uint64_t offset) noexcept {
  return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}

void ignore_file_size_signal() noexcept {
  ::signal(SIGXFSZ, SIG_IGN);
}

namespace {

// The name of the file to remove when a signal ends the process: a signal
// handler can only reach what is global, and it may only read it.
std::atomic<const char*> file_to_remove{nullptr};

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void remove_and_die(int signal_number) {
  if (const char* name = file_to_remove.load()) ::unlink(name);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void remove_on_signal(const char* name) noexcept {
  file_to_remove.store(name);
  for (const int signal_number : kEndingSignals) {
    struct sigaction action {};
    if (::sigaction(signal_number, nullptr, &action) != 0) continue;
    // A signal that the caller of the tool ignores stays ignored.
    if (action.sa_handler == SIG_IGN) continue;
    action.sa_handler = name != nullptr ? remove_and_die : SIG_DFL;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal_number, &action, nullptr);
  }
}

int replace_file(const std::string& from, const std::string& to) noexcept {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void remove_file(const std::string& name) noexcept {
  ::unlink(name.c_str());
}

void use_binary_standard_streams() noexcept {}

}  // namespace dclsift::platform
