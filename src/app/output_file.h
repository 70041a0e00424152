#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/platform.h"

namespace dclsift {

/// The call that writes the bytes of the output file: the system's write,
/// or, in tests, one that fails part of the way.
using WriteCall = long (*)(int fd, const void* data, std::size_t size);

/// What `plan_output` returns for a target that it refuses although the
/// system could write it.
inline constexpr int kOutputIsInput = -1;
inline constexpr int kOutputIsSource = -2;
inline constexpr int kOutputIsNoFile = -3;

/// Where the output of -o goes, decided before anything is read.
struct OutputPlan {
  std::string path;        // the file, once symbolic links are followed
  platform::FileInfo old;  // what is there now
  bool straight = false;   // a device or FIFO: written through as it is
  int descriptor = -1;     // one of the process's own descriptors, written through
};

/// Decides where the output for the name `name` goes, for a run that reads
/// `inputs`. A regular file, or none yet, is replaced whole when the text
/// changes; a symbolic link is followed, and the file it names is replaced
/// in its own folder; a character device, a FIFO or a socket is written
/// through, and so is one of the process's own open descriptors
/// ("/dev/stdout"), at its place. A
/// directory, a file in a missing folder, one of the inputs, an existing C
/// source file (a header's name forgotten: `dclsift -o *.c`) and any other
/// kind of file (a block device) are refused. Returns 0, the error number,
/// or one of the refusals above.
[[nodiscard]] int plan_output(const std::string& name, std::span<const std::string_view> inputs,
                              OutputPlan& plan);

/// The new text of the output as it is written. For a file, it goes to a
/// new file in the target's folder, unnamed where the system allows (so
/// that nothing of it stays if the process dies), named and removed on the
/// signals that end a run otherwise; `finish` then compares it with the old
/// text and gives it the target's name only when it differs, with the old
/// file's permissions and owner, after it is on the disk. A new file that
/// is not finished is removed.
class NewOutput {
 public:
  NewOutput() noexcept = default;
  NewOutput(const NewOutput&) = delete;
  NewOutput& operator=(const NewOutput&) = delete;
  ~NewOutput();

  /// Opens what the text is written to. Returns 0 or the error number;
  /// `folder_failed` tells that the folder refused the new file.
  [[nodiscard]] int open(const OutputPlan& plan, bool& folder_failed);

  /// Where the text is written.
  [[nodiscard]] int fd() const noexcept { return fd_; }

  /// Makes the text written the content of the target, when it is not
  /// already. Returns 0 or the error number, with the target as it was.
  [[nodiscard]] int finish(const OutputPlan& plan);

 private:
  void discard() noexcept;
  int copy_to_named_file(const platform::FileInfo& old);

  int fd_ = -1;
  bool straight_ = false;
  std::string folder_;     // of the target, with its separator, or ""
  std::string temporary_;  // the new file's name while it has one
};

/// The folder that holds `path`, as a name to show: "." for the current one.
[[nodiscard]] std::string folder_name(const std::string& path);

/// Makes `text` the content of the file `path` as a run with -o does.
/// Returns 0, or the error number with `path` as it was and no new file
/// left; `folder_failed` tells that the folder refused the new file.
[[nodiscard]] int replace_if_changed(const std::string& path, std::string_view text,
                                     WriteCall write_call = nullptr, bool* folder_failed = nullptr);

}  // namespace dclsift
