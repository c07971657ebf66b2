#include "platform/posix/launcher_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#if defined(__linux__)
#include <linux/close_range.h>
#endif

namespace tavrel::platform {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= folders.size()) {
    std::size_t end = folders.find(':', from);
    if (end == std::string_view::npos) end = folders.size();
    std::string folder(folders.substr(from, end - from));
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    from = end + 1;
  }
  return {};
}

bool BeginsWithMz(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[2];
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  return n == 2 && head[0] == 'M' && head[1] == 'Z';
}

// Between fork and exec only async-signal-safe calls: the shell has other
// threads (the toolkit's), whose locks the child may hold copies of.
[[noreturn]] void ReportAndExit(int report_fd) {
  const int error = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(report_fd, &error, sizeof error);
  ::_exit(127);
}

// Descriptors the shell opened without close-on-exec (a lock file, the
// toolkit's sockets) must not live on in the game: a lock held by a game
// would stop the next start of the shell.
void CloseOnExecFrom3(int max_fd) {
#if defined(__linux__) && defined(CLOSE_RANGE_CLOEXEC)
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  for (int fd = 3; fd < max_fd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

bool PosixLauncher::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& working_dir) {
  if (program.empty()) return false;
  if (!working_dir.empty() && !IsDirectory(working_dir)) return false;

  std::string file;
  if (program.find('/') != std::string::npos) {
    file = program.front() == '/' || working_dir.empty() ? program : working_dir + "/" + program;
  } else {
    const std::string here = working_dir.empty() ? program : working_dir + "/" + program;
    file = IsRegularFile(here) ? here : OnPath(program);
  }
  if (file.empty() || !IsRegularFile(file)) return false;
  // The child changes folder before exec.
  std::error_code ec;
  if (const auto absolute = std::filesystem::absolute(file, ec); !ec) file = absolute.string();

  std::vector<std::string> words;
  if (BeginsWithMz(file)) {
    std::string wine = OnPath("wine");
    if (wine.empty()) return false;
    words = {std::move(wine), file};
  } else {
    if (::access(file.c_str(), X_OK) != 0) return false;
    words = {file};
  }
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const long open_max = ::sysconf(_SC_OPEN_MAX);
  const int max_fd = open_max > 0 && open_max < 65536 ? static_cast<int>(open_max) : 65536;
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // The grandchild writes errno here when it cannot exec; a successful exec
  // closes it, so an empty read means started.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    if (null_fd >= 0) ::close(null_fd);
    return false;
  }

  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    if (::setsid() < 0) ReportAndExit(report[1]);
    // The grandchild is handed to init when its parent ends here, so it is
    // never ours to reap and outlives the shell.
    const pid_t grandchild = ::fork();
    if (grandchild < 0) ReportAndExit(report[1]);
    if (grandchild > 0) ::_exit(0);

    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) ::sigaction(s, &default_action, nullptr);
    if (!working_dir.empty() && ::chdir(working_dir.c_str()) != 0) ReportAndExit(report[1]);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    CloseOnExecFrom3(max_fd);
    ::execv(argv[0], argv.data());
    ReportAndExit(report[1]);
  }
  ::close(report[1]);
  if (null_fd >= 0) ::close(null_fd);
  if (child < 0) {
    ::close(report[0]);
    return false;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  return n == 0;
}

}  // namespace tavrel::platform
