#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dclsift::platform {

// Every call into the operating system goes through these, one file per
// side (platform_posix.cpp, platform_windows.cpp): bytes in and bytes out,
// identical everywhere. File names are UTF-8; on Windows they are opened
// through the wide API as the files they name, device names included.
// Functions that can fail return 0 or an error number (errno values).

/// Opens a named input for reading. A directory is refused (EISDIR).
[[nodiscard]] int open_input(std::string_view name, int& fd);

/// Closes a descriptor that `open_input` or `create_temporary` gave.
void close_file(int fd) noexcept;

/// Reads up to `size` bytes; returns their number, 0 at the end, or -1 with
/// `errno` set.
[[nodiscard]] long read_bytes(int fd, void* buffer, std::size_t size) noexcept;

/// Writes up to `size` bytes; returns their number, or -1 with `errno` set.
[[nodiscard]] long write_bytes(int fd, const void* data, std::size_t size) noexcept;

/// What is known of a file by its name.
struct FileInfo {
  bool exists = false;
  bool directory = false;
  std::uint64_t device = 0;  // with `identity`, tells two names of one file
  std::uint64_t identity = 0;
  unsigned mode = 0;  // permission bits, where the system has them
};
[[nodiscard]] int file_info(std::string_view name, FileInfo& info);

/// Creates a new file for writing whose name begins with `prefix` (a folder
/// and the start of a name), with the permissions `mode` or, for 0, those a
/// new file gets; `name` receives its name.
[[nodiscard]] int create_temporary(const std::string& prefix, unsigned mode, std::string& name,
                                   int& fd);

/// Renames `from` over `to`, replacing it.
[[nodiscard]] int replace_file(const std::string& from, const std::string& to) noexcept;

/// Removes a file; errors are not reported.
void remove_file(const std::string& name) noexcept;

/// Puts the standard streams into binary mode (nothing to do on POSIX).
void use_binary_standard_streams() noexcept;

#ifdef _WIN32
/// The arguments after the program name, from the wide entry point, as UTF-8.
[[nodiscard]] std::vector<std::string> utf8_arguments(int argc, wchar_t** argv);
#endif

}  // namespace dclsift::platform
