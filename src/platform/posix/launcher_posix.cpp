#include "platform/posix/launcher_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__linux__)
#include <linux/close_range.h>
#endif

#include "platform/posix/sandbox_posix.h"

namespace tavrel::platform {
namespace {

// Long enough for a loaded machine to set up the namespaces; a sandbox that
// has not ended by then counts as one that cannot start.
constexpr auto kProbeTimeout = std::chrono::seconds(10);

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExecutableFile(const std::string& path) { return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

// The folders a contained program finds its interpreter in as well.
std::string InSystemFolders(const char* name) {
  for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    const std::string candidate = std::string(folder) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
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
// toolkit's sockets) must not live on in the program: a lock held by a game
// would stop the next start of the shell.
void CloseOnExecFrom3(int max_fd) {
#if defined(__linux__) && defined(CLOSE_RANGE_CLOEXEC)
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  for (int fd = 3; fd < max_fd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

int MaxFd() {
  const long open_max = ::sysconf(_SC_OPEN_MAX);
  return open_max > 0 && open_max < 65536 ? static_cast<int>(open_max) : 65536;
}

std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

// In the child: default signal handling, /dev/null for input (and output
// where quiet), then exec.
[[noreturn]] void Exec(char* const* argv, int null_fd, bool quiet, int max_fd, int report_fd) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) ::sigaction(s, &default_action, nullptr);
  if (null_fd >= 0) {
    ::dup2(null_fd, STDIN_FILENO);
    if (quiet) ::dup2(null_fd, STDOUT_FILENO);
  }
  CloseOnExecFrom3(max_fd);
  ::execv(argv[0], argv);
  ReportAndExit(report_fd);
}

void WaitIgnoringSignals(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Whether the child behind the report pipe reached exec: a successful exec
// closes the pipe unwritten.
bool Execed(int report_read) {
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report_read, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report_read);
  return n == 0;
}

// A child of ours that execs the words, with /dev/null for input (and
// output where quiet); in it, `before_exec` takes the steps before (only
// async-signal-safe ones), given the report pipe for a failure. The child
// and the read end of its exec report, or nothing when no child was made.
struct Forked {
  pid_t pid;
  int report_read;
};
template <typename BeforeExec>
std::optional<Forked> ForkExec(std::vector<std::string>& words, bool quiet, BeforeExec before_exec) {
  std::vector<char*> argv = Argv(words);
  const int max_fd = MaxFd();
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    if (null_fd >= 0) ::close(null_fd);
    return std::nullopt;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    before_exec(report[1]);
    Exec(argv.data(), null_fd, quiet, max_fd, report[1]);
  }
  ::close(report[1]);
  if (null_fd >= 0) ::close(null_fd);
  if (child < 0) {
    ::close(report[0]);
    return std::nullopt;
  }
  return Forked{child, report[0]};
}

// bwrap as a child of ours, so that its --die-with-parent ends the program
// with the shell. The parent-death signal belongs to the thread that forks:
// this runs on the shell's main thread, which lives to the end.
bool SpawnChild(std::vector<std::string> words) {
  const std::optional<Forked> child = ForkExec(words, false, [](int) {});
  if (!child) return false;
  if (!Execed(child->report_read)) {
    WaitIgnoringSignals(child->pid);
    return false;
  }
  try {
    std::thread([pid = child->pid] { WaitIgnoringSignals(pid); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the ended sandbox stays a zombie until the shell
    // ends, which is all it costs.
  }
  return true;
}

// A program no child of ours: handed to init when its parent ends here, so
// it leaves no zombie and outlives the shell.
bool SpawnDetached(std::vector<std::string> words, const std::string& working_dir) {
  const std::optional<Forked> child = ForkExec(words, false, [&working_dir](int report) {
    if (::setsid() < 0) ReportAndExit(report);
    const pid_t grandchild = ::fork();
    if (grandchild < 0) ReportAndExit(report);
    if (grandchild > 0) ::_exit(0);
    if (::chdir(working_dir.c_str()) != 0) ReportAndExit(report);
  });
  if (!child) return false;
  WaitIgnoringSignals(child->pid);
  return Execed(child->report_read);
}

// Runs the words to their end, quietly; false when they fail or outlast the
// deadline (and are then killed).
bool RunsToSuccess(std::vector<std::string> words) {
  const std::optional<Forked> child = ForkExec(words, true, [](int) {});
  if (!child) return false;
  ::close(child->report_read);
  const auto deadline = std::chrono::steady_clock::now() + kProbeTimeout;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child->pid, &status, WNOHANG);
    if (done == child->pid) break;
    if (done < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child->pid, SIGKILL);
      WaitIgnoringSignals(child->pid);
      return false;
    }
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

PosixLauncher::Tools PosixLauncher::SystemTools() {
  return {InSystemFolders("bwrap"), InSystemFolders("wine"), InSystemFolders("true")};
}

bool PosixLauncher::CanContain() {
  if (!can_contain_) {
    can_contain_ = !tools_.bwrap.empty() && !tools_.true_program.empty() && [this] {
      std::vector<std::string> words = {tools_.bwrap};
      const auto arguments = SandboxProbeArguments(FindSandboxHost(ProcessEnvironment()), {tools_.true_program});
      words.insert(words.end(), arguments.begin(), arguments.end());
      return RunsToSuccess(std::move(words));
    }();
  }
  return *can_contain_;
}

bool PosixLauncher::Start(const Launch& launch) {
  if (launch.program.empty() || launch.program.front() != '/') return false;
  if (launch.working_dir.empty() || launch.working_dir.front() != '/' || !IsDirectory(launch.working_dir)) {
    return false;
  }
  if (!IsRegularFile(launch.program)) return false;

  std::vector<std::string> command;
  if (BeginsWithMz(launch.program)) {
    if (tools_.wine.empty()) return false;
    command = {tools_.wine, launch.program};
  } else {
    if (::access(launch.program.c_str(), X_OK) != 0) return false;
    command = {launch.program};
  }
  command.insert(command.end(), launch.arguments.begin(), launch.arguments.end());
  if (!launch.contained) return SpawnDetached(std::move(command), launch.working_dir);

  if (tools_.bwrap.empty() || launch.course.empty()) return false;
  std::vector<std::string> words = {tools_.bwrap};
  const auto arguments =
      SandboxArguments(FindSandboxHost(ProcessEnvironment()), launch.course, launch.working_dir, command);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return SpawnChild(std::move(words));
}

}  // namespace tavrel::platform
