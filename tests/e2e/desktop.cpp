#include "desktop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <thread>

namespace tavrel::e2e {

using namespace std::chrono_literals;

namespace {

std::vector<char*> Argv(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

void RunQuietly(const std::vector<std::string>& argv) { Capture(argv); }

std::string Str(int v) { return std::to_string(v); }

}  // namespace

Child::Child(const std::vector<std::string>& argv) {
  pid_ = ::fork();
  if (pid_ == 0) {
    auto args = Argv(argv);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
}

Child::~Child() { Kill(); }

std::optional<int> Child::Wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

bool Child::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void Child::Kill(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string Capture(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe(fds) != 0) return "";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    auto args = Argv(argv);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

std::vector<std::pair<std::string, Geometry>> VisibleWindows(const std::string& name) {
  std::vector<std::pair<std::string, Geometry>> windows;
  std::istringstream ids(Capture({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}));
  std::string id;
  while (ids >> id) {
    std::istringstream shell(Capture({"xdotool", "getwindowgeometry", "--shell", id}));
    Geometry g;
    std::string line;
    while (std::getline(shell, line)) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g.x = value;
      if (key == "Y") g.y = value;
      if (key == "WIDTH") g.width = value;
      if (key == "HEIGHT") g.height = value;
    }
    windows.emplace_back(id, g);
  }
  return windows;
}

void MoveTo(int x, int y) { RunQuietly({"xdotool", "mousemove", "--sync", Str(x), Str(y)}); }

void Click(int x, int y) {
  MoveTo(x, y);
  RunQuietly({"xdotool", "click", "1"});
}

void Press(int x, int y) {
  MoveTo(x, y);
  RunQuietly({"xdotool", "mousedown", "1"});
}

void Release() { RunQuietly({"xdotool", "mouseup", "1"}); }

std::uint32_t ImagePixel(const std::string& file, int x, int y) {
  // "%[hex:p{x,y}]" prints the pixel as RRGGBB (or RRGGBBAA).
  const std::string hex =
      Capture({"convert", file, "-format", "%[hex:p{" + Str(x) + "," + Str(y) + "}]", "info:"});
  return static_cast<std::uint32_t>(std::stoul(hex.substr(0, 6), nullptr, 16));
}

void Screenshot(const std::string& file) { RunQuietly({"import", "-window", "root", file}); }

std::uint32_t ScreenPixel(int x, int y) {
  char name[] = "/tmp/tavrel-shot-XXXXXX.png";
  const int fd = ::mkstemps(name, 4);
  if (fd >= 0) ::close(fd);
  Screenshot(name);
  const std::uint32_t pixel = ImagePixel(name, x, y);
  ::unlink(name);
  return pixel;
}

}  // namespace tavrel::e2e
