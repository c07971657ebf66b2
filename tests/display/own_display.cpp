#include "own_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavrel::test_display {
namespace {

namespace fs = std::filesystem;

void StopXvfb(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// "" or the display number Xvfb took; the server's pid in `pid`.
std::string StartXvfb(const std::string& screen, pid_t& pid) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return "";
  const pid_t parent = ::getpid();
  pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return "";
  }
  if (pid == 0) {
    // Ends with the test, however the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    // -displayfd: the server picks a free display itself and writes its
    // number once it takes clients.
    ::dup2(fds[1], 3);
    ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (number.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0) break;
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[16];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    StopXvfb(pid);
    return "";
  }
  number.resize(number.find('\n'));
  return number;
}

class Server {
 public:
  std::string Start() {
    const std::string number = StartXvfb("1600x1200x24", pid_);
    if (number.empty()) return "Xvfb did not start (is it installed? scripts/install-deps.sh installs it)";
    char pattern[] = "/tmp/tavrel-display-XXXXXX";
    if (!::mkdtemp(pattern)) {
      StopXvfb(pid_);
      return "no temporary folder";
    }
    home_ = pattern;
    fs::create_directory(home_ / "run");
    fs::permissions(home_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
    // The rest follows HOME, as a test that gives a program a home of its
    // own expects.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      ::unsetenv(name);
    }
    // The run's sound server is not this test's; a session bus is, as the
    // test's command starts one of its own (dbus-run-session).
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("XAUTHORITY");
    return "";
  }

  ~Server() {
    StopXvfb(pid_);
    std::error_code ignored;
    if (!home_.empty()) fs::remove_all(home_, ignored);
  }

 private:
  pid_t pid_ = -1;
  fs::path home_;
};

}  // namespace

std::string StartOwnDisplay() {
  static Server server;
  static const std::string result = server.Start();
  return result;
}

}  // namespace tavrel::test_display

namespace tavrel::test_display {

OtherDisplay::OtherDisplay(const std::string& screen) {
  const std::string number = StartXvfb(screen, pid_);
  if (!number.empty()) display_ = ":" + number;
}

OtherDisplay::~OtherDisplay() { StopXvfb(pid_); }

}  // namespace tavrel::test_display
