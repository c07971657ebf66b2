// The sandbox's argument list for bwrap, from the facts of a machine, and
// how those facts are read from the environment and the file system.
#include "platform/posix/sandbox_posix.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_course.h"

namespace tavrel::platform {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Where `part` stands in `words` as a run; npos when it does not.
std::size_t Find(const Words& words, const Words& part) {
  const auto at = std::search(words.begin(), words.end(), part.begin(), part.end());
  return at == words.end() ? std::string::npos : static_cast<std::size_t>(at - words.begin());
}

SandboxHost MergedUsr() {
  SandboxHost host;
  host.system = {{"/usr", ""}, {"/bin", "usr/bin"}, {"/lib", "usr/lib"}, {"/lib64", "usr/lib64"}, {"/etc", ""}};
  return host;
}

TEST(SandboxArguments, bareMachine_theWholeList) {
  const Words expected = {"--unshare-all",
                          "--die-with-parent",
                          "--new-session",
                          "--clearenv",
                          "--ro-bind",
                          "/usr",
                          "/usr",
                          "--symlink",
                          "usr/bin",
                          "/bin",
                          "--symlink",
                          "usr/lib",
                          "/lib",
                          "--symlink",
                          "usr/lib64",
                          "/lib64",
                          "--ro-bind",
                          "/etc",
                          "/etc",
                          "--proc",
                          "/proc",
                          "--dev",
                          "/dev",
                          "--size",
                          "1073741824",
                          "--tmpfs",
                          "/tmp",
                          "--dir",
                          "/tmp/home",
                          "--perms",
                          "0700",
                          "--dir",
                          "/tmp/runtime",
                          "--bind",
                          "/media/cd/Курс",
                          "/media/cd/Курс",
                          "--setenv",
                          "PATH",
                          "/usr/bin:/bin",
                          "--setenv",
                          "HOME",
                          "/tmp/home",
                          "--setenv",
                          "XDG_RUNTIME_DIR",
                          "/tmp/runtime",
                          "--chdir",
                          "/media/cd/Курс/games/memory",
                          "--",
                          "/media/cd/Курс/games/memory/memory.sh",
                          "data/xmlFiles/GameParams.xml"};
  EXPECT_EQ(SandboxArguments(MergedUsr(), "/media/cd/Курс/", "/media/cd/Курс/games/memory",
                             {"/media/cd/Курс/games/memory/memory.sh", "data/xmlFiles/GameParams.xml"}),
            expected);
}

TEST(SandboxArguments, passesInTheDisplayAndTheSoundServerThatAreThere) {
  struct Case {
    const char* what;
    SandboxHost host;
    std::vector<Words> present;  // runs of words, in this order
    Words absent;
  };
  SandboxHost x11 = MergedUsr();
  x11.display = ":5.0";
  x11.x11_socket = "/tmp/.X11-unix/X5";
  x11.xauthority = "/home/learner/.Xauthority";
  SandboxHost x11_without_cookies = x11;
  x11_without_cookies.xauthority.clear();
  SandboxHost wayland = MergedUsr();
  wayland.runtime_dir = "/run/user/1000";
  wayland.wayland_display = "wayland-1";
  wayland.wayland_socket = "/run/user/1000/wayland-1";
  SandboxHost pulse = MergedUsr();
  pulse.runtime_dir = "/run/user/1000";
  pulse.pulse_socket = "/run/user/1000/pulse/native";
  SandboxHost locale = MergedUsr();
  locale.locale = {{"LANG", "ru_RU.UTF-8"}, {"LC_TIME", "C"}};

  const Case cases[] = {
      {"X11 with its cookies",
       x11,
       {{"--tmpfs", "/tmp"},
        {"--ro-bind", "/tmp/.X11-unix/X5", "/tmp/.X11-unix/X5"},
        {"--ro-bind", "/home/learner/.Xauthority", "/tmp/.Xauthority"},
        {"--setenv", "DISPLAY", ":5.0"},
        {"--setenv", "XAUTHORITY", "/tmp/.Xauthority"}},
       {"WAYLAND_DISPLAY", "PULSE_SERVER"}},
      {"X11 without cookies",
       x11_without_cookies,
       {{"--ro-bind", "/tmp/.X11-unix/X5", "/tmp/.X11-unix/X5"}, {"--setenv", "DISPLAY", ":5.0"}},
       {"XAUTHORITY", "/tmp/.Xauthority"}},
      {"Wayland",
       wayland,
       {{"--perms", "0700", "--dir", "/run/user/1000"},
        {"--ro-bind", "/run/user/1000/wayland-1", "/run/user/1000/wayland-1"},
        {"--setenv", "XDG_RUNTIME_DIR", "/run/user/1000"},
        {"--setenv", "WAYLAND_DISPLAY", "wayland-1"}},
       {"DISPLAY", "PULSE_SERVER", "/tmp/runtime"}},
      {"PulseAudio or PipeWire",
       pulse,
       {{"--perms", "0700", "--dir", "/run/user/1000"},
        {"--ro-bind", "/run/user/1000/pulse/native", "/run/user/1000/pulse/native"},
        {"--setenv", "PULSE_SERVER", "unix:/run/user/1000/pulse/native"}},
       {"DISPLAY", "WAYLAND_DISPLAY"}},
      {"locale",
       locale,
       {{"--setenv", "LANG", "ru_RU.UTF-8"}, {"--setenv", "LC_TIME", "C"}},
       {"DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Words a = SandboxArguments(c.host, "/tmp/course", "/tmp/course", {"/tmp/course/run.sh"});
    std::size_t last = 0;
    for (const Words& run : c.present) {
      const std::size_t at = Find(a, run);
      ASSERT_NE(at, std::string::npos) << run[0] << " " << run[1];
      EXPECT_GE(at, last) << run[0] << " " << run[1] << ": out of order";
      last = at;
    }
    for (const std::string& word : c.absent) EXPECT_EQ(std::count(a.begin(), a.end(), word), 0) << word;
    // A course below /tmp is bound onto the private /tmp, not hidden by it.
    EXPECT_LT(Find(a, {"--tmpfs", "/tmp"}), Find(a, {"--bind", "/tmp/course", "/tmp/course"}));
    EXPECT_EQ(Words(a.end() - 4, a.end()), (Words{"--chdir", "/tmp/course", "--", "/tmp/course/run.sh"}));
  }
}

TEST(SandboxArguments, everyMountIsTheSystemTheCourseOrASocket_andTheNetworkIsShut) {
  SandboxHost host = MergedUsr();
  host.display = ":0";
  host.x11_socket = "/tmp/.X11-unix/X0";
  host.xauthority = "/run/user/1000/gdm/Xauthority";
  host.runtime_dir = "/run/user/1000";
  host.pulse_socket = "/run/user/1000/pulse/native";
  host.wayland_display = "wayland-0";
  host.wayland_socket = "/run/user/1000/wayland-0";
  const Words a = SandboxArguments(host, "/home/learner/Курсы/Русский", "/home/learner/Курсы/Русский", {"/x"});
  const Words allowed = {"/usr",
                         "/etc",
                         "/home/learner/Курсы/Русский",
                         "/tmp/.X11-unix/X0",
                         "/run/user/1000/gdm/Xauthority",
                         "/run/user/1000/pulse/native",
                         "/run/user/1000/wayland-0"};
  const std::size_t end = Find(a, {"--"});
  for (std::size_t i = 0; i < end; ++i) {
    if (a[i] == "--bind" || a[i] == "--ro-bind" || a[i] == "--dev-bind") {
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), a[i + 1]), allowed.end()) << a[i + 1];
    }
    EXPECT_NE(a[i], "--share-net");
    EXPECT_NE(a[i], "--cap-add");
  }
  // Everything unshared, the network included; the environment cleared
  // before anything is set in it.
  EXPECT_LT(Find(a, {"--unshare-all"}), end);
  EXPECT_LT(Find(a, {"--die-with-parent"}), end);
  EXPECT_LT(Find(a, {"--new-session"}), end);
  EXPECT_LT(Find(a, {"--clearenv"}), Find(a, {"--setenv"}));
  EXPECT_EQ(Find(a, {"--bind", "/home", "/home"}), std::string::npos);
}

TEST(SandboxProbeArguments, theSameSandboxWithoutACourse) {
  const Words a = SandboxProbeArguments(MergedUsr(), {"/usr/bin/true"});
  EXPECT_EQ(std::count(a.begin(), a.end(), "--bind"), 0);
  EXPECT_NE(Find(a, {"--unshare-all", "--die-with-parent", "--new-session", "--clearenv"}), std::string::npos);
  EXPECT_EQ(Words(a.end() - 4, a.end()), (Words{"--chdir", "/", "--", "/usr/bin/true"}));
}

TEST(X11SocketOf, localDisplaysOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {":0", "/tmp/.X11-unix/X0"},
      {":12.1", "/tmp/.X11-unix/X12"},
      {"unix:3", "/tmp/.X11-unix/X3"},
      {"unix:3.0", "/tmp/.X11-unix/X3"},
      {"host:0", ""},
      {"localhost:10.0", ""},
      {"", ""},
      {":", ""},
      {":x", ""},
      {":1/../../etc", ""},
      {":1.", ""},
  };
  for (const auto& [display, socket] : cases) EXPECT_EQ(X11SocketOf(display), socket) << display;
}

TEST(PulseSocketOf, firstLocalSocket) {
  const std::pair<const char*, const char*> cases[] = {
      {"unix:/run/user/1000/pulse/native", "/run/user/1000/pulse/native"},
      {"/tmp/pulse/native", "/tmp/pulse/native"},
      {"tcp:localhost:4713 unix:/tmp/p/native", "/tmp/p/native"},
      {"{abc123}unix:/run/pulse/native", "/run/pulse/native"},
      {"tcp:192.0.2.1", ""},
      {"localhost", ""},
      {"", ""},
  };
  for (const auto& [server, socket] : cases) EXPECT_EQ(PulseSocketOf(server), socket) << server;
}

// A listening Unix socket at `path`, closed at the end.
class Socket final {
 public:
  explicit Socket(const fs::path& path) {
    fs::create_directories(path.parent_path());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  }
  ~Socket() { ::close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

 private:
  int fd_ = -1;
};

TEST(FindSandboxHost, takesWhatExists_andNothingThatDoesNot) {
  const fakes::TempCourse dir;
  const fs::path runtime = dir.root() / "run";
  const Socket pulse(runtime / "pulse/native");
  const Socket wayland(runtime / "wayland-0");
  const Socket other_pulse(dir.root() / "elsewhere/native");
  dir.Write("home/.Xauthority", "cookie");
  dir.Write("cookies", "cookie");
  dir.Write("run/not-a-socket", "");

  const Environment base = {{"XDG_RUNTIME_DIR", runtime.string() + "/"},
                            {"HOME", (dir.root() / "home").string()},
                            {"LANG", "ru_RU.UTF-8"},
                            {"LC_ALL", "ru_RU.UTF-8"},
                            {"SSH_AUTH_SOCK", "/run/user/1000/ssh"},
                            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}};

  SandboxHost host = FindSandboxHost(base);
  EXPECT_EQ(host.runtime_dir, runtime.string());
  EXPECT_EQ(host.pulse_socket, (runtime / "pulse/native").string());
  EXPECT_EQ(host.wayland_socket, "") << "no WAYLAND_DISPLAY, no Wayland";
  EXPECT_EQ(host.x11_socket, "");
  EXPECT_EQ(host.locale, (std::vector<std::pair<std::string, std::string>>{{"LANG", "ru_RU.UTF-8"},
                                                                           {"LC_ALL", "ru_RU.UTF-8"}}));
  // The machine's own system folders, each a folder or a link.
  ASSERT_FALSE(host.system.empty());
  EXPECT_EQ(host.system[0], (SandboxHost::Entry{"/usr", ""}));
  for (const SandboxHost::Entry& entry : host.system) {
    EXPECT_EQ(fs::is_symlink(entry.path), !entry.link.empty()) << entry.path;
  }

  Environment named = base;
  named["WAYLAND_DISPLAY"] = "wayland-0";
  named["PULSE_SERVER"] = "unix:" + (dir.root() / "elsewhere/native").string();
  host = FindSandboxHost(named);
  EXPECT_EQ(host.wayland_display, "wayland-0");
  EXPECT_EQ(host.wayland_socket, (runtime / "wayland-0").string());
  EXPECT_EQ(host.pulse_socket, (dir.root() / "elsewhere/native").string()) << "PULSE_SERVER comes first";

  Environment missing = base;
  missing["WAYLAND_DISPLAY"] = "not-a-socket";
  missing["PULSE_SERVER"] = "tcp:localhost:4713";
  host = FindSandboxHost(missing);
  EXPECT_EQ(host.wayland_socket, "") << "a file, not a socket";
  EXPECT_EQ(host.pulse_socket, "") << "a server over the network is no socket to pass";
  missing["XDG_RUNTIME_DIR"] = "relative/run";
  missing.erase("PULSE_SERVER");
  missing["WAYLAND_DISPLAY"] = "wayland-0";
  host = FindSandboxHost(missing);
  EXPECT_EQ(host.runtime_dir, "");
  EXPECT_EQ(host.wayland_socket, "");
  EXPECT_EQ(host.pulse_socket, "");

  // The display of this test run, where it has one on this machine.
  if (const char* display = std::getenv("DISPLAY"); display && fs::exists(X11SocketOf(display))) {
    Environment with_display = base;
    with_display["DISPLAY"] = display;
    host = FindSandboxHost(with_display);
    EXPECT_EQ(host.display, display);
    EXPECT_EQ(host.x11_socket, X11SocketOf(display));
    EXPECT_EQ(host.xauthority, (dir.root() / "home/.Xauthority").string()) << "HOME's, without XAUTHORITY";
    with_display["XAUTHORITY"] = (dir.root() / "cookies").string();
    EXPECT_EQ(FindSandboxHost(with_display).xauthority, (dir.root() / "cookies").string());
  }
  Environment far_display = base;
  far_display["DISPLAY"] = "remote:0";
  EXPECT_EQ(FindSandboxHost(far_display).x11_socket, "");
}

}  // namespace
}  // namespace tavrel::platform
