#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace dclsift {

/// The call that writes the bytes of the output file: the system's write,
/// or, in tests, one that fails part of the way.
using WriteCall = long (*)(int fd, const void* data, std::size_t size);

/// What `check_output_file` returns for a file that it refuses as the
/// output although the system could write it.
inline constexpr int kOutputIsInput = -1;
inline constexpr int kOutputIsSource = -2;

/// Whether `path` can take the output of a run that reads `inputs`: it is
/// no directory, its folder exists, it is none of the inputs, and it is no
/// existing C source file (a header's name forgotten: `dclsift -o *.c`).
/// Returns 0, the error number, kOutputIsInput or kOutputIsSource.
[[nodiscard]] int check_output_file(const std::string& path,
                                    std::span<const std::string_view> inputs);

/// Makes `text` the content of `path` when it is not already: the text is
/// written to a new file in the same folder, which is then renamed over
/// `path`, so that `path` holds either its old content or the whole new one.
/// When the content is the same, `path` is not touched at all. Returns 0, or
/// the error number with `path` as it was and the new file removed; when
/// the new file could not be made, `folder_failed` is set, as the folder is
/// what failed.
[[nodiscard]] int replace_if_changed(const std::string& path, std::string_view text,
                                     WriteCall write_call = nullptr, bool* folder_failed = nullptr);

/// The folder that holds `path`, as a name to show: "." for the current one.
[[nodiscard]] std::string folder_name(const std::string& path);

}  // namespace dclsift
