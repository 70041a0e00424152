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

/// Opens a named source file for reading, asking the system nothing more
/// where the first read of a directory fails with EISDIR (Linux): there
/// that read tells a directory apart. Elsewhere a directory is refused here,
/// as by `open_input`.
[[nodiscard]] int open_source(std::string_view name, int& fd);

/// Closes a descriptor that `open_input` or `create_temporary` gave.
void close_file(int fd) noexcept;

/// Reads up to `size` bytes; returns their number, 0 at the end, or -1 with
/// `errno` set.
[[nodiscard]] long read_bytes(int fd, void* buffer, std::size_t size) noexcept;

/// Writes up to `size` bytes; returns their number, or -1 with `errno` set.
[[nodiscard]] long write_bytes(int fd, const void* data, std::size_t size) noexcept;

/// What kind of file a name holds (after its symbolic links).
enum class FileKind { regular, directory, character_device, block_device, fifo, socket, other };

/// What is known of a file by its name.
struct FileInfo {
  bool exists = false;
  bool directory = false;
  FileKind kind = FileKind::regular;
  std::uint64_t device = 0;  // with `identity`, tells two names of one file
  std::uint64_t identity = 0;
  unsigned mode = 0;       // permission bits, where the system has them
  bool has_owner = false;  // the owner and group, where the system has them
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};
[[nodiscard]] int file_info(std::string_view name, FileInfo& info);
/// The same for the file open on `descriptor`.
[[nodiscard]] int descriptor_info(int descriptor, FileInfo& info);

/// The file that `name` names once its symbolic links are followed, one
/// after another (a link to a missing file gives that file's name); where
/// the system has no links, `name` itself. The way stops at a name of one of
/// the process's own open descriptors, where "/dev/stdout", "/dev/fd/N" and
/// "/proc/self/fd/N" lead: such a name stands for the open file itself (a
/// pipe, or a file at the place reached in it), which no other name reaches,
/// and `descriptor` receives its number; else -1.
[[nodiscard]] int follow_links(const std::string& name, std::string& target, int& descriptor);

/// Creates a new file for reading and writing whose name begins with
/// `prefix` (a folder and the start of a name), with the permissions that a
/// new file gets; `name` receives its name.
[[nodiscard]] int create_temporary(const std::string& prefix, std::string& name, int& fd);

/// Creates a file with no name in `folder` ("" for the current one), for
/// reading and writing, that `name_unnamed` names once it is complete, so
/// that nothing of it stays if the process dies first. ENOTSUP where the
/// system or the file system has no such files.
[[nodiscard]] int create_unnamed(const std::string& folder, int& fd);

/// Gives the file of `create_unnamed` the name `name`, which must be free.
[[nodiscard]] int name_unnamed(int fd, const std::string& name);

/// Opens a character device or a FIFO for writing, without waiting for a
/// reader of a FIFO (ENXIO when there is none), or connects to a socket.
[[nodiscard]] int open_output_device(const std::string& name, int& fd);

/// A new descriptor of the open file of `descriptor`, to write to it as the
/// process's own descriptor would.
[[nodiscard]] int duplicate_descriptor(int descriptor, int& fd);

/// Gives a new file the permissions, owner and group of `old` (those a new
/// file gets when there is no old one); an owner that the process may not
/// give is left as it is.
[[nodiscard]] int take_mode_and_owner(int fd, const FileInfo& old);

/// Puts what was written to the file on the disk.
[[nodiscard]] int sync_file(int fd) noexcept;

/// Reads up to `size` bytes from `offset`; as `read_bytes` otherwise.
[[nodiscard]] long read_bytes_at(int fd, void* buffer, std::size_t size,
                                 std::uint64_t offset) noexcept;

/// Makes a file-size limit fail the write that meets it, as a write error,
/// rather than end the process.
void ignore_file_size_signal() noexcept;

/// While set, the file `name` is removed when the process is ended by an
/// interrupt, termination, hang-up or broken-pipe signal, before it dies of
/// it; `nullptr` ends that. Where the system has no such signals, nothing.
void remove_on_signal(const char* name) noexcept;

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
