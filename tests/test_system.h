// The few system calls that unit tests make themselves, on POSIX systems
// and on Windows.

#pragma once

#include <cstddef>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dclsift_tests {

/// Whether permissions bind this process (not so for root, nor on Windows,
/// where the tests cannot take a file's read permission away).
inline bool permissions_bind() {
#ifdef _WIN32
  return false;
#else
  return ::geteuid() != 0;
#endif
}

inline long process_id() {
#ifdef _WIN32
  return ::_getpid();
#else
  return ::getpid();
#endif
}

/// A descriptor open for writing only, so that reading it fails.
inline int open_write_only() {
#ifdef _WIN32
  return ::_open("NUL", _O_WRONLY);
#else
  return ::open("/dev/null", O_WRONLY);
#endif
}

/// A descriptor for writing `path`, created or emptied; -1 on failure.
inline int open_for_writing(const char* path) {
#ifdef _WIN32
  return ::_open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  return ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
#endif
}

inline void close_descriptor(int fd) {
#ifdef _WIN32
  ::_close(fd);
#else
  ::close(fd);
#endif
}

inline long write_descriptor(int fd, const void* data, std::size_t size) {
#ifdef _WIN32
  return ::_write(fd, data, static_cast<unsigned>(size));
#else
  return ::write(fd, data, size);
#endif
}

}  // namespace dclsift_tests
