#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace dclsift {

/// The call that writes the bytes of the output file: the system's write,
/// or, in tests, one that fails part of the way.
using WriteCall = long (*)(int fd, const void* data, std::size_t size);

/// Whether `path` can take the output of a run that reads `inputs`: it is
/// no directory, its folder exists, and it is none of the inputs. Returns
/// 0, the error number, or -1 when it is one of the inputs.
[[nodiscard]] int check_output_file(const std::string& path,
                                    std::span<const std::string_view> inputs);

/// Makes `text` the content of `path` when it is not already: the text is
/// written to a new file in the same folder, which is then renamed over
/// `path`, so that `path` holds either its old content or the whole new one.
/// When the content is the same, `path` is not touched at all. Returns 0, or
/// the error number with `path` as it was and the new file removed.
[[nodiscard]] int replace_if_changed(const std::string& path, std::string_view text,
                                     WriteCall write_call = nullptr);

}  // namespace dclsift
