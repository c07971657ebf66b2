#include "platform/posix/sandbox_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>

extern char** environ;

namespace tavrel::platform {
namespace {

// What a program needs of the system to start at all: libraries, the
// loader's cache, fonts and their caches, the alternatives /usr/bin points
// into. Nothing of /home, /root, /media, /mnt, /run, /var or /opt.
constexpr const char* kSystemFolders[] = {
    "/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc", "/var/cache/fontconfig"};

bool Is(const std::string& path, mode_t type) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

std::string Get(const Environment& environment, const std::string& name) {
  const auto it = environment.find(name);
  return it == environment.end() ? std::string() : it->second;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string WithoutTrailingSlash(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

void Add(std::vector<std::string>& to, std::initializer_list<std::string> words) { to.insert(to.end(), words); }

std::vector<std::string> Arguments(const SandboxHost& host, const std::string* course,
                                   const std::string& working_dir, const std::vector<std::string>& command) {
  std::vector<std::string> a = {"--unshare-all", "--die-with-parent", "--new-session", "--clearenv"};
  for (const SandboxHost::Entry& entry : host.system) {
    if (entry.link.empty()) {
      Add(a, {"--ro-bind", entry.path, entry.path});
    } else {
      Add(a, {"--symlink", entry.link, entry.path});
    }
  }
  // Mounts in this order: each later one may lie below an earlier one (a
  // course in /tmp or in /usr/share, the sockets in /tmp).
  Add(a, {"--proc", "/proc", "--dev", "/dev"});
  Add(a, {"--size", std::to_string(kSandboxTmpBytes), "--tmpfs", "/tmp", "--dir", kSandboxHome});
  const std::string runtime = host.runtime_dir.empty() ? kSandboxRuntime : host.runtime_dir;
  Add(a, {"--perms", "0700", "--dir", runtime});
  if (course) Add(a, {"--bind", *course, *course});
  if (!host.x11_socket.empty()) {
    Add(a, {"--ro-bind", host.x11_socket, host.x11_socket});
    if (!host.xauthority.empty()) Add(a, {"--ro-bind", host.xauthority, kSandboxXauthority});
  }
  if (!host.wayland_socket.empty()) Add(a, {"--ro-bind", host.wayland_socket, host.wayland_socket});
  if (!host.pulse_socket.empty()) Add(a, {"--ro-bind", host.pulse_socket, host.pulse_socket});

  Add(a, {"--setenv", "PATH", "/usr/bin:/bin", "--setenv", "HOME", kSandboxHome, "--setenv", "XDG_RUNTIME_DIR",
          runtime});
  if (!host.x11_socket.empty()) {
    Add(a, {"--setenv", "DISPLAY", host.display});
    if (!host.xauthority.empty()) Add(a, {"--setenv", "XAUTHORITY", kSandboxXauthority});
  }
  if (!host.wayland_socket.empty()) Add(a, {"--setenv", "WAYLAND_DISPLAY", host.wayland_display});
  if (!host.pulse_socket.empty()) Add(a, {"--setenv", "PULSE_SERVER", "unix:" + host.pulse_socket});
  for (const auto& [name, value] : host.locale) Add(a, {"--setenv", name, value});
  Add(a, {"--chdir", working_dir, "--"});
  a.insert(a.end(), command.begin(), command.end());
  return a;
}

}  // namespace

std::string X11SocketOf(std::string_view display) {
  if (display.starts_with("unix:")) display.remove_prefix(4);
  if (!display.starts_with(":")) return {};
  display.remove_prefix(1);
  const std::size_t dot = display.find('.');
  const std::string_view number = display.substr(0, dot);
  if (!AllDigits(number) || (dot != std::string_view::npos && !AllDigits(display.substr(dot + 1)))) return {};
  return "/tmp/.X11-unix/X" + std::string(number);
}

std::string PulseSocketOf(std::string_view pulse_server) {
  std::size_t from = 0;
  while (from < pulse_server.size()) {
    std::size_t end = pulse_server.find(' ', from);
    if (end == std::string_view::npos) end = pulse_server.size();
    std::string_view server = pulse_server.substr(from, end - from);
    from = end + 1;
    // "{machine-id}unix:..." names the machine the server runs on.
    if (server.starts_with("{")) {
      const std::size_t close = server.find('}');
      if (close == std::string_view::npos) continue;
      server.remove_prefix(close + 1);
    }
    if (server.starts_with("unix:")) server.remove_prefix(5);
    if (server.starts_with("/")) return std::string(server);
  }
  return {};
}

SandboxHost FindSandboxHost(const Environment& environment) {
  SandboxHost host;
  for (const char* folder : kSystemFolders) {
    struct stat st;
    if (::lstat(folder, &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      const ssize_t n = ::readlink(folder, target, sizeof target);
      if (n > 0 && static_cast<std::size_t>(n) < sizeof target) {
        host.system.push_back({folder, std::string(target, static_cast<std::size_t>(n))});
      }
    } else if (S_ISDIR(st.st_mode)) {
      host.system.push_back({folder, ""});
    }
  }

  const std::string display = Get(environment, "DISPLAY");
  if (const std::string socket = X11SocketOf(display); Is(socket, S_IFSOCK)) {
    host.display = display;
    host.x11_socket = socket;
    std::string cookies = Get(environment, "XAUTHORITY");
    if (cookies.empty() && !Get(environment, "HOME").empty()) cookies = Get(environment, "HOME") + "/.Xauthority";
    if (Is(cookies, S_IFREG)) host.xauthority = cookies;
  }

  if (const std::string runtime = Get(environment, "XDG_RUNTIME_DIR");
      runtime.starts_with("/") && Is(runtime, S_IFDIR)) {
    host.runtime_dir = WithoutTrailingSlash(runtime);
  }
  if (const std::string wayland = Get(environment, "WAYLAND_DISPLAY"); !wayland.empty()) {
    const std::string socket = wayland.starts_with("/")   ? wayland
                               : host.runtime_dir.empty() ? ""
                                                          : host.runtime_dir + "/" + wayland;
    if (Is(socket, S_IFSOCK)) {
      host.wayland_display = wayland;
      host.wayland_socket = socket;
    }
  }
  // A server named in PULSE_SERVER is the one the learner's programs use,
  // even where the runtime folder holds another.
  const auto pulse = environment.find("PULSE_SERVER");
  const std::string sound = pulse != environment.end() ? PulseSocketOf(pulse->second)
                            : host.runtime_dir.empty() ? ""
                                                       : host.runtime_dir + "/pulse/native";
  if (Is(sound, S_IFSOCK)) host.pulse_socket = sound;

  for (const auto& [name, value] : environment) {
    if (name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_")) host.locale.emplace_back(name, value);
  }
  return host;
}

Environment ProcessEnvironment() {
  Environment environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text = *entry;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    environment.emplace(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
  }
  return environment;
}

std::vector<std::string> SandboxArguments(const SandboxHost& host, std::string_view course,
                                          const std::string& working_dir,
                                          const std::vector<std::string>& command) {
  const std::string folder = WithoutTrailingSlash(course);
  return Arguments(host, &folder, working_dir, command);
}

std::vector<std::string> SandboxProbeArguments(const SandboxHost& host, const std::vector<std::string>& command) {
  return Arguments(host, nullptr, "/", command);
}

}  // namespace tavrel::platform
