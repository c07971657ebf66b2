#include "pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>
#include <vector>

extern char** environ;

namespace tavrel::test_pulse {
namespace {

namespace fs = std::filesystem;

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

}  // namespace

std::string PulseServer::Start() {
  if (std::system("command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1") != 0) {
    return "pulseaudio and pactl are not installed (scripts/install-deps.sh installs them)";
  }
  char pattern[] = "/tmp/tavrel-pulse-XXXXXX";
  if (!mkdtemp(pattern)) return "no temporary folder";
  dir_ = pattern;
  const std::string socket = (dir_ / "native").string();
  std::ofstream(dir_ / "server.pa") << "load-module module-null-sink sink_name=tavrel_test\n"
                                    << "load-module module-null-sink sink_name=tavrel_mono channels=1 "
                                       "channel_map=mono\n"
                                    << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket
                                    << "\n"
                                    << "set-default-sink tavrel_test\n";
  // "tavrel_gone" is a sound system that is not running.
  std::ofstream(dir_ / ".asoundrc") << "pcm.!default { type pulse }\n"
                                    << "ctl.!default { type pulse }\n"
                                    << "ctl.tavrel_gone { type pulse server \"unix:" << (dir_ / "gone").string()
                                    << "\" }\n"
                                    << "ctl.tavrel_mono { type pulse device tavrel_mono }\n";
  setenv("HOME", dir_.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  setenv("PULSE_RUNTIME_PATH", dir_.c_str(), 1);
  setenv("PULSE_STATE_PATH", dir_.c_str(), 1);
  setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  unsetenv("ALSA_CONFIG_PATH");

  const std::string config = (dir_ / "server.pa").string();
  const std::string log = (dir_ / "server.log").string();
  std::vector<std::string> args = {"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "-n",
                                   "-F",         config,           "--log-target=stderr"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  // Off every session bus: pulseaudio claims a name there, and servers of
  // tests side by side on one display would share the bus D-Bus starts for
  // it, where the second finds the name taken and ends.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "pulseaudio", &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    pid_ = 0;
    return "pulseaudio did not start";
  }
  // A deadline by the clock: on a loaded machine each pactl is slow too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(socket) && std::system("pactl info >/dev/null 2>&1") == 0) return "";
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  failed_ = true;
  std::ifstream in(log);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return std::string(pid_ ? "pulseaudio did not answer within 30 s" : "pulseaudio ended") + "; it said:\n" + said;
}

void PulseServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }
  if (!dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    dir_.clear();
  }
}

std::pair<long, long> PulseServer::SinkVolume() {
  const std::string out = Run("pactl get-sink-volume tavrel_test");
  std::smatch left, right;
  static const std::regex kLeft("front-left: (\\d+)"), kRight("front-right: (\\d+)");
  if (!std::regex_search(out, left, kLeft) || !std::regex_search(out, right, kRight)) return {-1, -1};
  return {std::stol(left[1]), std::stol(right[1])};
}

long PulseServer::MonoSinkVolume() {
  const std::string out = Run("pactl get-sink-volume tavrel_mono");
  std::smatch mono;
  static const std::regex kMono("mono: (\\d+)");
  return std::regex_search(out, mono, kMono) ? std::stol(mono[1]) : -1;
}

void PulseServer::SetMonoSinkVolume(long volume) {
  Run("pactl set-sink-volume tavrel_mono " + std::to_string(volume));
}

void PulseServer::SetSinkVolume(long left, long right) {
  Run("pactl set-sink-volume tavrel_test " + std::to_string(left) + " " + std::to_string(right));
}

}  // namespace tavrel::test_pulse
