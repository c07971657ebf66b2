#include "desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "own_display.h"

namespace tavrel::e2e {

using namespace std::chrono_literals;

namespace {

std::vector<char*> Argv(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// Also from destructors, where an overdue tool must not end the test run.
void RunQuietly(const std::vector<std::string>& argv) {
  try {
    Capture(argv);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
}

std::string Str(int v) { return std::to_string(v); }

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  pid_ = ::fork();
  if (pid_ == 0) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    auto args = Argv(argv);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
}

Child::~Child() {
  Kill();
  if (after_end_) after_end_();
}

std::optional<int> Child::Wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  return code_;
}

bool Child::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool MarkerHeld(const std::filesystem::path& marker) {
  const int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

std::filesystem::path CopyCourse(const std::filesystem::path& course, const std::string& what) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("tavrel-" + what + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
  std::filesystem::copy(course, pattern, std::filesystem::copy_options::recursive);
  return pattern;
}

namespace {
bool WindowManagerAlive();
}  // namespace

std::unique_ptr<Child> StartOpenbox() {
  if (Capture({"sh", "-c", "command -v openbox"}).empty()) return nullptr;
  auto wm = std::make_unique<Child>(std::vector<std::string>{"openbox", "--sm-disable"});
  // Its lists on the root window outlive it on a display other tests keep
  // open, and Qt would take them for a window manager still there: a window
  // of the next test would wait for the focus for good.
  wm->AfterEnd([] {
    for (const char* property : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST",
                                 "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "_NET_WORKAREA"}) {
      RunQuietly({"xprop", "-root", "-remove", property});
    }
  });
  // Until it has taken the display over.
  WaitUntil([] { return WindowManagerAlive(); }, std::chrono::seconds(10));
  return wm;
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
  // A tool that waits for a state that never comes (xdotool's --sync) must
  // fail the test that asked, not hang it until ctest's own timeout.
  const auto end = std::chrono::steady_clock::now() + kToolDeadline;
  std::string out;
  char buffer[4096];
  bool overdue = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      overdue = true;
      break;
    }
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (overdue) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (overdue) {
    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + a;
    throw std::runtime_error(
        "\"" + command + "\" did not end within " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kToolDeadline).count()) + " s");
  }
  return out;
}

std::string MissingDesktop() {
  // Environments of other files may ask before the display's own has run.
  test_display::StartOwnDisplay();
  if (!std::getenv("DISPLAY")) return "needs a display (run under xvfb-run)";
  if (Capture({"xdotool", "version"}).empty()) return "needs xdotool";
  return "";
}

Geometry WindowGeometry(const std::string& id) {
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
  return g;
}

std::vector<std::pair<std::string, Geometry>> VisibleWindows(const std::string& name) {
  std::vector<std::pair<std::string, Geometry>> windows;
  std::istringstream ids(Capture({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}));
  std::string id;
  while (ids >> id) windows.emplace_back(id, WindowGeometry(id));
  return windows;
}

std::optional<Geometry> MainWindow() {
  for (const auto& [id, g] : VisibleWindows("Tavrel")) {
    if (g.width >= 1000) return g;
  }
  return std::nullopt;
}

void MoveTo(int x, int y) {
  // --sync waits for the pointer to move, which it never does when it is
  // already there: xdotool then gives up only after some 15 seconds.
  int at_x = -1, at_y = -1;
  std::sscanf(Capture({"xdotool", "getmouselocation"}).c_str(), "x:%d y:%d", &at_x, &at_y);
  if (at_x == x && at_y == y) return;
  RunQuietly({"xdotool", "mousemove", "--sync", Str(x), Str(y)});
}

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

void Key(const std::string& keys) { RunQuietly({"xdotool", "key", keys}); }

namespace {

std::vector<std::string> HexIds(const std::string& text) {
  std::vector<std::string> ids;
  for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2)) {
    ids.push_back(std::to_string(std::stoul(text.substr(at), nullptr, 16)));
  }
  return ids;
}

// Each test binary on an X server of its own, first of all, so that ctest
// runs them side by side.
class DisplayEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string why = test_display::StartOwnDisplay();
    if (!why.empty()) std::fprintf(stderr, "no display of the test's own: %s\n", why.c_str());
  }
};

[[maybe_unused]] ::testing::Environment* const own_display =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

class WindowManagerEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!UnderWindowManager() || !std::getenv("DISPLAY")) return;
    wm_ = StartOpenbox();
  }
  void TearDown() override { wm_.reset(); }

 private:
  std::unique_ptr<Child> wm_;
};

[[maybe_unused]] ::testing::Environment* const window_manager =
    ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment);

}  // namespace

std::string ShotName(const std::string& name) {
  if (!UnderWindowManager()) return name;
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "-openbox" + (dot == std::string::npos ? "" : name.substr(dot));
}

bool UnderWindowManager() {
  const char* wm = std::getenv("TAVREL_TEST_WM");
  return wm && std::string(wm) == "openbox";
}

namespace {

// Whether a window manager runs on the display now: its check window is
// there. The root's lists of one that has ended stay behind on a display
// that other tests keep open.
bool WindowManagerAlive() {
  const std::string check = Capture({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
  const std::size_t hash = check.find('#');
  if (hash == std::string::npos) return false;
  const std::vector<std::string> ids = HexIds(check.substr(hash));
  // The check window names itself; a window of another client that took
  // over the ended one's id does not.
  if (ids.size() != 1) return false;
  const std::string own = Capture({"xprop", "-id", ids[0], "_NET_SUPPORTING_WM_CHECK"});
  const std::size_t own_hash = own.find('#');
  return own_hash != std::string::npos && HexIds(own.substr(own_hash)) == ids;
}

}  // namespace

std::vector<std::string> StackingOrder(const std::string& name) {
  // A window manager's list where the display has one (a test may start a
  // display of its own, without one).
  const std::string managed =
      WindowManagerAlive() ? Capture({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}) : std::string();
  std::vector<std::string> all;
  if (managed.find("0x") != std::string::npos) {
    all = HexIds(managed.substr(managed.find('#')));
  } else {
    // The server lists the top-level windows from the top down.
    std::istringstream lines(Capture({"xwininfo", "-root", "-children"}));
    std::string line;
    while (std::getline(lines, line)) {
      const auto ids = HexIds(line.substr(0, line.find('"')));
      if (ids.size() == 1 && line.find('"') != std::string::npos) all.insert(all.begin(), ids[0]);
    }
  }
  std::vector<std::string> visible;
  for (const auto& [id, g] : VisibleWindows(name)) visible.push_back(id);
  std::vector<std::string> order;
  for (const std::string& id : all) {
    if (std::find(visible.begin(), visible.end(), id) != visible.end()) order.push_back(id);
  }
  return order;
}

std::string FocusedWindow() {
  std::string id = Capture({"xdotool", "getwindowfocus"});
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

std::string WindowType(const std::string& id) {
  const std::string text = Capture({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"});
  // Toolkits put types of their own (_KDE_NET_WM_WINDOW_TYPE_OVERRIDE) in the list.
  const std::string prefix = "_NET_WM_WINDOW_TYPE_";
  std::istringstream list(text.substr(text.find('=') == std::string::npos ? text.size() : text.find('=') + 1));
  std::string entry;
  while (std::getline(list, entry, ',')) {
    entry.erase(0, entry.find_first_not_of(" "));
    entry.erase(entry.find_last_not_of(" \n") + 1);
    if (entry.rfind(prefix, 0) == 0) return entry.substr(prefix.size());
  }
  return "";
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

int ScreenPixelsOf(const std::string& colour, int x, int y, int width, int height, const std::string& shot) {
  Screenshot(shot);
  const std::string geometry = Str(width) + "x" + Str(height) + "+" + Str(x) + "+" + Str(y);
  const std::string histogram = Capture({"convert", shot, "-crop", geometry, "-format", "%c", "histogram:info:-"});
  const auto at = histogram.find(colour);
  if (at == std::string::npos) return 0;
  const auto line = histogram.rfind('\n', at);
  return std::atoi(histogram.c_str() + (line == std::string::npos ? 0 : line + 1));
}

void DemoProgramTest::StartDemo(const std::filesystem::path& demo, const std::string& what) {
  using namespace std::chrono_literals;
  if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
  if (GetParam()) {
    wm_ = StartOpenbox();
    if (!wm_) GTEST_SKIP() << "needs openbox";
  }
  root_ = CopyCourse(demo, what);
  program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()});
  ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
  ASSERT_TRUE(WaitUntil([&] { return Page().find("index") != std::string::npos; }, 30s)) << "no start page";
  ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s)) << "the start-up window stays";
}

void DemoProgramTest::TearDown() {
  program_.reset();
  wm_.reset();
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

bool DemoProgramTest::FindMain() {
  const std::optional<Geometry> main = MainWindow();
  if (main) main_ = *main;
  return main.has_value();
}

std::uint64_t PeakResidentOfTree(pid_t pid) {
  std::uint64_t total = 0;
  std::vector<pid_t> pending = {pid};
  while (!pending.empty()) {
    const pid_t next = pending.back();
    pending.pop_back();
    const std::string proc = "/proc/" + std::to_string(next);
    std::istringstream status(ReadAll(proc + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) total += std::stoull(line.substr(6)) * 1024;
    }
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
      std::istringstream children(ReadAll(task.path() / "children"));
      for (pid_t child; children >> child;) pending.push_back(child);
    }
  }
  return total;
}

std::string DemoProgramTest::Page() const { return ReadAll(root_ / "data" / "tmp.html"); }

std::string WindowManagerName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "openbox" : "no_window_manager";
}

}  // namespace tavrel::e2e
