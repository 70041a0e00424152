#include "app/output_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace dclsift {

namespace {

long system_write(int fd, const void* data, std::size_t size) {
  return platform::write_bytes(fd, data, size);
}

// The folder that holds `path`, with its trailing separator, or "" for the
// current one.
std::string folder_of(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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

// Reads up to `size` bytes at `offset`, as many as there are; -1 on an error.
long read_fully_at(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const long n = platform::read_bytes_at(fd, buffer + got, size - got, offset + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

// Whether the file at `path` holds exactly what `fd` holds.
bool same_content(const std::string& path, int fd) {
  int old_fd = -1;
  if (platform::open_input(path, old_fd) != 0) {
    if (old_fd >= 0) platform::close_file(old_fd);
    return false;
  }
  std::vector<char> old_bytes(65536);
  std::vector<char> new_bytes(65536);
  std::uint64_t offset = 0;
  bool same = true;
  for (;;) {
    const long old_n = read_fully_at(old_fd, old_bytes.data(), old_bytes.size(), offset);
    const long new_n = read_fully_at(fd, new_bytes.data(), new_bytes.size(), offset);
    if (old_n < 0 || new_n < 0 || old_n != new_n ||
        std::memcmp(old_bytes.data(), new_bytes.data(), static_cast<std::size_t>(new_n)) != 0) {
      same = false;
      break;
    }
    if (new_n == 0) break;
    offset += static_cast<std::uint64_t>(new_n);
  }
  platform::close_file(old_fd);
  return same;
}

// A free name for a new file in `folder`.
std::string free_name(const std::string& folder) {
  std::random_device seed;
  std::mt19937 random(seed());
  return folder + ".dclsift-" + std::to_string(random() % 1000000000u);
}

// Whether the existing file `file` is one of `inputs`, under any name.
bool is_one_of(const platform::FileInfo& file, std::span<const std::string_view> inputs) {
  for (const std::string_view input : inputs) {
    platform::FileInfo input_info;
    if (platform::file_info(input, input_info) == 0 && input_info.exists &&
        input_info.device == file.device && input_info.identity == file.identity) {
      return true;
    }
  }
  return false;
}

bool ends_with_c(const std::string& path) {
  return path.size() >= 2 && path.compare(path.size() - 2, 2, ".c") == 0;
}

}  // namespace

int plan_output(const std::string& name, std::span<const std::string_view> inputs,
                OutputPlan& plan) {
  if (const int error = platform::follow_links(name, plan.path, plan.descriptor); error != 0) {
    return error;
  }
  if (plan.descriptor >= 0) {
    // "/dev/stdout" and the like: the text goes where the descriptor writes,
    // as standard output would take it, and no file is replaced; unless
    // that is a file among the inputs (">>a.c"), which it would write into.
    plan.straight = true;
    platform::FileInfo open_file;
    if (platform::descriptor_info(plan.descriptor, open_file) == 0 &&
        open_file.kind == platform::FileKind::regular && is_one_of(open_file, inputs)) {
      return kOutputIsInput;
    }
    return 0;
  }
  if (const int error = platform::file_info(plan.path, plan.old); error != 0) return error;
  if (plan.old.exists) {
    switch (plan.old.kind) {
      case platform::FileKind::directory:
        return EISDIR;
      case platform::FileKind::character_device:
      case platform::FileKind::fifo:
      case platform::FileKind::socket:
        plan.straight = true;
        return 0;
      case platform::FileKind::regular:
        break;
      default:
        return kOutputIsNoFile;
    }
    if (is_one_of(plan.old, inputs)) return kOutputIsInput;
    return ends_with_c(name) || ends_with_c(plan.path) ? kOutputIsSource : 0;
  }
  const std::string folder = folder_of(plan.path);
  platform::FileInfo folder_info;
  if (const int error = platform::file_info(folder.empty() ? "." : folder, folder_info);
      error != 0) {
    return error;
  }
  if (!folder_info.exists) return ENOENT;
  return folder_info.directory ? 0 : ENOTDIR;
}

NewOutput::~NewOutput() {
  discard();
}

int NewOutput::copy_to_named_file(const platform::FileInfo& old) {
  // Where an unnamed file cannot be named (no /proc), its text is copied to
  // a named one.
  int fd = -1;
  if (const int error = platform::create_temporary(folder_ + ".dclsift-", temporary_, fd);
      error != 0) {
    temporary_.clear();
    return error;
  }
  platform::remove_on_signal(temporary_.c_str());
  std::vector<char> bytes(65536);
  int error = 0;
  for (std::uint64_t offset = 0; error == 0;) {
    const long n = read_fully_at(fd_, bytes.data(), bytes.size(), offset);
    if (n < 0) error = errno;
    if (n <= 0) break;
    error =
        write_all(fd, std::string_view(bytes.data(), static_cast<std::size_t>(n)), system_write);
    offset += static_cast<std::uint64_t>(n);
  }
  platform::close_file(fd_);
  fd_ = fd;
  if (error == 0) error = platform::take_mode_and_owner(fd_, old);
  if (error == 0) error = platform::sync_file(fd_);
  return error;
}

void NewOutput::discard() noexcept {
  if (fd_ >= 0) platform::close_file(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    platform::remove_file(temporary_);
    platform::remove_on_signal(nullptr);
    temporary_.clear();
  }
}

int NewOutput::open(const OutputPlan& plan, bool& folder_failed) {
  straight_ = plan.straight;
  if (straight_) {
    return plan.descriptor >= 0 ? platform::duplicate_descriptor(plan.descriptor, fd_)
                                : platform::open_output_device(plan.path, fd_);
  }
  folder_ = folder_of(plan.path);
  const int error = platform::create_unnamed(folder_, fd_);
  if (error == 0) return 0;
  if (error == ENOTSUP) {
    const int named = platform::create_temporary(folder_ + ".dclsift-", temporary_, fd_);
    if (named == 0) {
      platform::remove_on_signal(temporary_.c_str());
      return 0;
    }
    temporary_.clear();
    folder_failed = true;
    return named;
  }
  folder_failed = true;
  return error;
}

int NewOutput::finish(const OutputPlan& plan) {
  if (straight_) {
    const int fd = fd_;
    fd_ = -1;
    platform::close_file(fd);
    return 0;
  }
  if (plan.old.exists && same_content(plan.path, fd_)) {
    discard();  // the old file is not touched: nothing that includes it is rebuilt
    return 0;
  }
  int error = platform::take_mode_and_owner(fd_, plan.old);
  if (error == 0) error = platform::sync_file(fd_);
  if (error == 0 && temporary_.empty()) {
    // The unnamed file gets a name of its own only now that it is complete.
    std::string name = free_name(folder_);
    error = platform::name_unnamed(fd_, name);
    if (error == 0) {
      temporary_ = std::move(name);
      platform::remove_on_signal(temporary_.c_str());
    } else {
      error = copy_to_named_file(plan.old);
    }
  }
  // (Closed first: Windows renames no file that is open.)
  platform::close_file(fd_);
  fd_ = -1;
  if (error == 0) error = platform::replace_file(temporary_, plan.path);
  if (error != 0) {
    discard();
    return error;
  }
  platform::remove_on_signal(nullptr);
  temporary_.clear();
  return 0;
}

std::string folder_name(const std::string& path) {
  std::string folder = folder_of(path);
  if (folder.empty()) return ".";
  if (folder.size() > 1) folder.pop_back();  // the separator, unless it is the root
  return folder;
}

int replace_if_changed(const std::string& path, std::string_view text, WriteCall write_call,
                       bool* folder_failed) {
  OutputPlan plan;
  if (const int error = plan_output(path, {}, plan); error > 0) return error;
  NewOutput output;
  bool refused_by_folder = false;
  if (const int error = output.open(plan, refused_by_folder); error != 0) {
    if (folder_failed != nullptr) *folder_failed = refused_by_folder;
    return error;
  }
  if (const int error =
          write_all(output.fd(), text, write_call != nullptr ? write_call : system_write);
      error != 0) {
    return error;
  }
  return output.finish(plan);
}

}  // namespace dclsift
