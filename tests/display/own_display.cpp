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

class Server {
 public:
  std::string Start() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "no pipe for Xvfb";
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return "no process for Xvfb";
    }
    if (pid_ == 0) {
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
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{fds[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        if (errno == EINTR) continue;
        break;
      }
      char buffer[16];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
      Stop();
      return "Xvfb did not start (is it installed? scripts/install-deps.sh installs it)";
    }
    number.resize(number.find('\n'));

    char pattern[] = "/tmp/tavrel-display-XXXXXX";
    if (!::mkdtemp(pattern)) {
      Stop();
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
    // A session bus or sound server of the run's own is not this test's.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("XAUTHORITY");
    return "";
  }

  ~Server() {
    Stop();
    std::error_code ignored;
    if (!home_.empty()) fs::remove_all(home_, ignored);
  }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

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
