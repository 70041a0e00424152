/*
 * Starts a child program with its three standard streams redirected, waits for it to end and turns
 * its end into one int. The Windows half builds a single quoted command line and passes
 * inheritable file handles; the other half passes an argument array and a list of file actions
 * that the child carries out before it execs. Both block without a time limit and return -1 when
 * the child can't be started.
 */
#include "spawn.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;  // the environment the tool is run with
#endif

namespace dclsift_tests {

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& text) {
  // MultiByteToWideChar fails on a length of zero, so empty text returns early. The first call
  // below only measures; the second fills the buffer.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), length);
  return result;
}

// One argument as the C runtime of the child splits its command line.
std::wstring quoted(const std::wstring& arg) {
  // An empty argument must still be quoted, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there the run is doubled and one more escapes
    // the quote, so one backslash and a quote become three backslashes and a quote. Before any
    // other character the run is kept as it is.
    text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text.push_back(c);
  }
  // A trailing run is doubled, or its last backslash would escape the closing quote.
  text.append(backslashes * 2, L'\\');
  text.push_back(L'"');
  return text;
}

HANDLE inheritable(const std::filesystem::path& path, bool write) {
  // TRUE marks the handle inheritable; without it the child could not use it.
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.empty() ? L"NUL" : path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool has_output(Output output) {
  return output == Output::file;
}

int run_process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                const std::filesystem::path& in, Output /*output*/,
                const std::filesystem::path& out, const std::filesystem::path& err) {
  std::wstring command;
  for (const std::string& arg : argv) command += (command.empty() ? L"" : L" ") + quoted(wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(in, false);
  startup.hStdOutput = inheritable(out, true);
  startup.hStdError = inheritable(err, true);
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      dir.c_str(), &startup, &process);
  // The child has its own inherited handles, so these are closed whether or not it started.
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  if (!started) return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return static_cast<int>(status);
}

#else

bool has_output(Output /*output*/) {
  return true;
}

// Spawned, not forked: a forked child of a process under qemu-user can hang
// before it execs.
int run_process(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                const std::filesystem::path& in, Output output, const std::filesystem::path& out,
                const std::filesystem::path& err) {
  // The spawn call wants mutable, null-terminated pointers; copies must outlive them unchanged.
  std::vector<std::string> copies = argv;
  std::vector<char*> pointers;
  for (std::string& arg : copies) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Actions run in the order added, so relative stream paths below resolve inside dir.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
  if (output == Output::full_device) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else if (output == Output::closed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = -1;
  const int spawned =
      posix_spawnp(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  // An exit with 3 gives 3; a child killed by signal 9 gives 137.
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

#endif

}  // namespace dclsift_tests
