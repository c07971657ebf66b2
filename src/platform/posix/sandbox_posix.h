#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The sandbox a course's programs run in: bubblewrap (bwrap), as Flatpak
// contains its applications. The program gets a root of its own holding the
// system's folders read only, the course folder read and write, a private
// /tmp and home, and of the learner's session only the display and the
// sound server; no network, no other process, nothing of any home folder.
namespace tavrel::platform {

using Environment = std::map<std::string, std::string>;

// What of this machine a contained program is given, found at its start.
struct SandboxHost {
  // A system folder at the root: bound read only, or, where the root holds
  // a link ("/bin" -> "usr/bin", merged /usr), the same link made again.
  struct Entry {
    std::string path;
    std::string link;  // the link's target; "" for a folder
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  std::vector<Entry> system;

  std::string display;     // DISPLAY, where its X server has a socket here
  std::string x11_socket;  // "/tmp/.X11-unix/X0"
  std::string xauthority;  // the display's cookie file; "" for none
  // XDG_RUNTIME_DIR; inside, an empty private folder of the same name.
  std::string runtime_dir;
  std::string wayland_display;  // WAYLAND_DISPLAY, where its socket is here
  std::string wayland_socket;
  std::string pulse_socket;                                 // the sound server (PulseAudio, PipeWire); "" for none
  std::vector<std::pair<std::string, std::string>> locale;  // LANG, LANGUAGE, LC_*

  friend bool operator==(const SandboxHost&, const SandboxHost&) = default;
};

// Where a contained program's home and runtime folder lie when the machine
// names none, and the largest its private /tmp (home included) may grow.
inline constexpr const char* kSandboxHome = "/tmp/home";
inline constexpr const char* kSandboxRuntime = "/tmp/runtime";
inline constexpr const char* kSandboxXauthority = "/tmp/.Xauthority";
inline constexpr std::uint64_t kSandboxTmpBytes = std::uint64_t{1} << 30;

// The local socket of the X server that DISPLAY names: ":0", ":1.0",
// "unix:2" give "/tmp/.X11-unix/X<n>"; "" for a server reached over the
// network ("host:0"), which a contained program cannot reach anyway.
std::string X11SocketOf(std::string_view display);

// The first local socket of PULSE_SERVER ("unix:/run/user/1000/pulse/native"
// or a bare absolute name, among servers separated by blanks); "" for none.
std::string PulseSocketOf(std::string_view pulse_server);

// The facts of this machine: the environment given, and which of the
// system's folders, sockets and files it names exist here.
SandboxHost FindSandboxHost(const Environment& environment);

// The environment of this process.
Environment ProcessEnvironment();

// bwrap's arguments (after its own name) that run `command` (an absolute
// program and its arguments) contained, in `working_dir`, with `course` as
// the one folder of the learner's files it sees.
std::vector<std::string> SandboxArguments(const SandboxHost& host, std::string_view course,
                                          const std::string& working_dir, const std::vector<std::string>& command);

// The same sandbox without a course, to find out whether it starts at all.
std::vector<std::string> SandboxProbeArguments(const SandboxHost& host, const std::vector<std::string>& command);

}  // namespace tavrel::platform
