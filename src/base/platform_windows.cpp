// The Windows side of the platform layer: every stream and file in binary
// mode, names in UTF-8 turned into wide names and opened as the files they
// are, not as the devices that Windows maps some names to ("aux.c",
// "con.h", "com1.c").

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <vector>

#include "base/platform.h"

namespace dclsift::platform {

namespace {

// Converts in two calls: the first, without a buffer, measures, and the second fills. The size is
// passed along, so `text` needs no terminator and none is counted. Empty text returns early
// because the Windows call treats a size of 0 as an error.
std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

bool is_separator(wchar_t c) noexcept {
  return c == L'\\' || c == L'/';
}

// The absolute form of `path` as Windows resolves it: the current folder
// (or drive) put in front, "." and ".." resolved, trailing dots and spaces
// dropped from each component.
std::wstring full_path(const std::wstring& path) {
  // Asked with no buffer, the call returns the size with the terminator; asked with one, the
  // length without it. "C:\a" gives 5, then 4, and the resize drops the extra null.
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  full.resize(written);
  return full;
}

// The extended-length form of `name` ("\\?\C:\dir\aux.c"), which opens the
// file of that name even where Windows would take the name for a device.
// Only the folder goes through Windows' resolution, which would turn a
// last component such as "aux.c" into the device "\\.\aux"; the last
// component loses its trailing dots and spaces here, as Windows does.
std::wstring extended_path(std::string_view name) {
  const std::wstring path = to_wide(name);
  // A name already written in either prefixed form goes through untouched, since a second prefix
  // would spoil it.
  if (path.empty() || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  // `split` ends up as the index where the last component starts: after the last separator, or
  // after a drive's colon. "dir\aux.c" gives 4, "C:aux.c" gives 2, and "aux.c" gives 0.
  std::size_t split = path.size();
  while (split > 0 && !is_separator(path[split - 1]) && !(split == 2 && path[1] == L':')) --split;
  std::wstring last = path.substr(split);
  while (!last.empty() && (last.back() == L'.' || last.back() == L' ') && last != L"." &&
         last != L"..") {
    last.pop_back();
  }
  std::wstring folder;
  // With no file name left, as in "dir\" or "..", the whole path is resolved as a folder. This
  // must happen before the prefix is added, as Windows does not resolve "." and ".." behind it.
  if (last.empty() || last == L"." || last == L"..") {
    folder = full_path(path);
    last.clear();
  } else {
    folder = full_path(split == 0 ? std::wstring(L".\\") : path.substr(0, split));
  }
  // A folder such as "C:" resolves to the current folder of that drive, which may come back
  // without a separator at its end.
  if (!folder.empty() && !is_separator(folder.back()) && !last.empty()) folder += L'\\';
  std::wstring result = folder + last;
  // A network path loses its two leading backslashes: "\\server\share\f" becomes
  // "\\?\UNC\server\share\f".
  if (result.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + result.substr(2);
  return L"\\\\?\\" + result;
}

// Must come right after the failed call, before another Windows call changes the thread's last
// error. `file_info` relies on the ENOENT group to tell a missing file from a failure.
int error_of_last_call() noexcept {
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

}  // namespace

int open_input(std::string_view name, int& fd) {
  fd = -1;
  if (name.empty()) return ENOENT;
  const std::wstring path = extended_path(name);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return error_of_last_call();
  // Checked before opening, as `_wopen` would report a folder as EACCES.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  return fd < 0 ? errno : 0;
}

int open_source(std::string_view name, int& fd) {
  return open_input(name, fd);
}

void close_file(int fd) noexcept {
  ::_close(fd);
}

long read_bytes(int fd, void* buffer, std::size_t size) noexcept {
  // `_read` returns an int, so a larger request is cut to INT_MAX. A count below `size` is
  // therefore not yet the end of the file; 0 is.
  const auto count = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
  return ::_read(fd, buffer, count);
}

long write_bytes(int fd, const void* data, std::size_t size) noexcept {
  // The same limit as in `read_bytes`: a caller with more data has to write the rest itself, going
  // by the count returned.
  const auto count = static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
  return ::_write(fd, data, count);
}

// A missing file is no error: the result is 0 with `exists` left false. An error is returned only
// when the attributes could not be read for another reason.
int file_info(std::string_view name, FileInfo& info) {
  info = FileInfo{};
  if (name.empty()) return 0;
  const std::wstring path = extended_path(name);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const int error = error_of_last_call();
    return error == ENOENT ? 0 : error;
  }
  info.exists = true;
  info.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (info.directory) info.kind = FileKind::directory;
  // The backup flag is what lets a folder be opened this way. Asking only for attributes, with all
  // sharing allowed, keeps out of the way of others using the file. If the open fails, device and
  // identity keep their defaults and the call still succeeds.
  HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION details{};
    if (::GetFileInformationByHandle(file, &details)) {
      info.device = details.dwVolumeSerialNumber;
      info.identity =
          (static_cast<std::uint64_t>(details.nFileIndexHigh) << 32) | details.nFileIndexLow;
    }
    ::CloseHandle(file);
  }
  return 0;
}

int descriptor_info(int /*descriptor*/, FileInfo& info) {
  // No name leads to a descriptor here (see `follow_links`).
  info = FileInfo{};
  return ENOTSUP;
}

// Links are not resolved: the target is the name as given, and -1 says that it leads to no
// descriptor.
int follow_links(const std::string& name, std::string& target, int& descriptor) {
  target = name;
  descriptor = -1;
  return 0;
}

int create_temporary(const std::string& prefix, std::string& name, int& fd) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + std::to_string(random() % 1000000000u);
    const std::wstring path = extended_path(name);
    // `_O_EXCL` makes the check for an existing file and the creation one step, so a file already
    // there is never opened. Only that clash leads to another name; any other error ends the
    // search at once.
    if (::_wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                    _SH_DENYNO, _S_IREAD | _S_IWRITE) == 0) {
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int create_unnamed(const std::string& /*folder*/, int& fd) {
  fd = -1;
  return ENOTSUP;
}

int name_unnamed(int /*fd*/, const std::string& /*name*/) {
  return ENOTSUP;
}

int duplicate_descriptor(int descriptor, int& fd) {
  // The copy shares its file position with the original, but each of the two has to be closed.
  fd = ::_dup(descriptor);
  return fd < 0 ? errno : 0;
}

int open_output_device(const std::string& name, int& fd) {
  // Neither creates nor truncates: the name must already exist.
  fd = ::_wopen(extended_path(name).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  return fd < 0 ? errno : 0;
}

// Reports success without doing anything, so the new file keeps the permissions it was created
// with.
int take_mode_and_owner(int /*fd*/, const FileInfo& /*old*/) {
  return 0;
}

int sync_file(int fd) noexcept {
  return ::_commit(fd) == 0 ? 0 : errno;
}

long read_bytes_at(int fd, void* buffer, std::size_t size, std::uint64_t offset) noexcept {
  // This moves the descriptor's position, so a later `read_bytes` goes on after these bytes. Seek
  // and read are two steps: threads sharing a descriptor must not interleave them.
  if (::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
  return read_bytes(fd, buffer, size);
}

void ignore_file_size_signal() noexcept {}

void remove_on_signal(const char* /*name*/) noexcept {}

int replace_file(const std::string& from, const std::string& to) noexcept {
  // Converting the names allocates and may throw, which must not leave a `noexcept` function.
  try {
    const std::wstring source = extended_path(from);
    const std::wstring target = extended_path(to);
    // Without the flag that allows copying, a move to another volume fails instead of turning into
    // a copy.
    return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : error_of_last_call();
  } catch (...) {
    return ENOMEM;
  }
}

void remove_file(const std::string& name) noexcept {
  try {
    ::_wunlink(extended_path(name).c_str());
  } catch (...) {
  }
}

// In text mode the runtime would write "\n" as "\r\n" and, when reading, drop the "\r" and take
// Ctrl-Z for the end.
void use_binary_standard_streams() noexcept {
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
}

std::vector<std::string> utf8_arguments(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    // The -1 makes the length include the terminator: "ab" gives 3, and the string gets 2
    // characters. An argument that cannot be converted becomes an empty string, so the others keep
    // their places.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1) {
      ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), length, nullptr, nullptr);
    }
    args.push_back(std::move(text));
  }
  return args;
}

}  // namespace dclsift::platform
