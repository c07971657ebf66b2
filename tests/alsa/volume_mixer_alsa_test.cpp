#include "platform/alsa/volume_mixer_alsa.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "fakes.h"
#include "shell/media.h"

extern char** environ;

namespace tavrel::platform::alsa {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t Volume(std::uint32_t left, std::uint32_t right) { return left | (right << 16); }

// --- The scaling ---

TEST(WaveVolumeScale, roundTripsEveryValueWhereTheDeviceHasTheSteps) {
  // PulseAudio's range through its ALSA plugin is 0..65536.
  for (long range_max : {65535L, 65536L, 100000L}) {
    for (std::uint32_t v = 0; v <= 65535; ++v) {
      const auto volume = static_cast<std::uint16_t>(v);
      ASSERT_EQ(ToWaveVolume(FromWaveVolume(volume, 0, range_max), 0, range_max), volume)
          << v << " in 0.." << range_max;
    }
  }
  EXPECT_EQ(FromWaveVolume(65535, 0, 65536), 65536);
  EXPECT_EQ(FromWaveVolume(30000, 0, 65536), 30000);
  EXPECT_EQ(FromWaveVolume(46500, 0, 65536), 46501);
  EXPECT_EQ(ToWaveVolume(65536, 0, 65536), 65535);
}

TEST(WaveVolumeScale, endsMeetTheRangeAndOutsideValuesAreClamped) {
  struct Case {
    long min, max;
  };
  for (const Case c : {Case{0, 31}, Case{0, 87}, Case{-100, 100}, Case{0, 65536}}) {
    EXPECT_EQ(FromWaveVolume(0, c.min, c.max), c.min);
    EXPECT_EQ(FromWaveVolume(65535, c.min, c.max), c.max);
    EXPECT_EQ(ToWaveVolume(c.min, c.min, c.max), 0);
    EXPECT_EQ(ToWaveVolume(c.max, c.min, c.max), 65535);
    EXPECT_EQ(ToWaveVolume(c.min - 5, c.min, c.max), 0);
    EXPECT_EQ(ToWaveVolume(c.max + 5, c.min, c.max), 65535);
  }
  EXPECT_EQ(ToWaveVolume(5, 5, 5), 0) << "an empty range";
}

TEST(WaveVolumeScale, heldStepsMoveACoarseDeviceEveryTime) {
  // A hardware element of few steps must not swallow the 1500 and 3000 of
  // a held button by rounding back to where it was.
  for (long range_max : {31L, 63L, 87L, 100L, 255L}) {
    for (long v = 0; v < range_max; ++v) {
      const std::uint16_t wave = ToWaveVolume(v, 0, range_max);
      EXPECT_GT(FromWaveVolume(static_cast<std::uint16_t>(std::min(wave + 1500, 65535)), 0, range_max), v)
          << v << " of " << range_max;
      if (v > 0) {
        EXPECT_LT(FromWaveVolume(static_cast<std::uint16_t>(std::max(wave - 3000, 0)), 0, range_max), v)
            << v << " of " << range_max;
      }
    }
  }
}

// --- Against a real sound server ---

// A PulseAudio server of our own with one null sink (no sound card needed),
// reachable through its own socket; the ALSA "default" device of this
// process is routed to it by an asoundrc in a home folder of our own.
class PulseServer final : public ::testing::Environment {
 public:
  static PulseServer* instance;

  void SetUp() override {
    if (std::system("command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1") != 0) {
      skip_reason_ = "pulseaudio and pactl are not installed (scripts/install-deps.sh installs them)";
      return;
    }
    char pattern[] = "/tmp/tavrel-pulse-XXXXXX";
    if (!mkdtemp(pattern)) {
      skip_reason_ = "no temporary folder";
      return;
    }
    dir_ = pattern;
    const std::string socket = (dir_ / "native").string();
    std::ofstream(dir_ / "server.pa") << "load-module module-null-sink sink_name=tavrel_test\n"
                                      << "load-module module-native-protocol-unix auth-anonymous=1 socket="
                                      << socket << "\n"
                                      << "set-default-sink tavrel_test\n";
    std::ofstream(dir_ / ".asoundrc") << "pcm.!default { type pulse }\n"
                                      << "ctl.!default { type pulse }\n"
                                      << "ctl.tavrel_gone { type pulse server \"unix:" << (dir_ / "gone").string()
                                      << "\" }\n";
    // Before the first use of ALSA in this process, which reads the files
    // once.
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", dir_.c_str(), 1);
    setenv("PULSE_STATE_PATH", dir_.c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    unsetenv("ALSA_CONFIG_PATH");

    const std::string config = (dir_ / "server.pa").string();
    const std::string log = (dir_ / "server.log").string();
    std::vector<std::string> args = {"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                                     "--disallow-exit", "-n", "-F", config, "--log-target=stderr"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const int spawned = posix_spawnp(&pid_, "pulseaudio", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      pid_ = 0;
      skip_reason_ = "pulseaudio did not start";
      return;
    }
    for (int i = 0; i < 200; ++i) {
      if (fs::exists(socket) && std::system("pactl info >/dev/null 2>&1") == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    skip_reason_ = "pulseaudio did not answer; see " + log;
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (!dir_.empty()) {
      std::error_code ignored;
      fs::remove_all(dir_, ignored);
    }
  }

  const std::string& skip_reason() const { return skip_reason_; }

  // The null sink's raw volume per channel, as pactl reads it.
  static std::pair<long, long> SinkVolume() {
    const std::string out = Run("pactl get-sink-volume tavrel_test");
    std::smatch left, right;
    static const std::regex kLeft("front-left: (\\d+)"), kRight("front-right: (\\d+)");
    if (!std::regex_search(out, left, kLeft) || !std::regex_search(out, right, kRight)) return {-1, -1};
    return {std::stol(left[1]), std::stol(right[1])};
  }
  static void SetSinkVolume(long left, long right) {
    Run("pactl set-sink-volume tavrel_test " + std::to_string(left) + " " + std::to_string(right));
  }

 private:
  static std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }

  fs::path dir_;
  pid_t pid_ = 0;
  std::string skip_reason_;
};

PulseServer* PulseServer::instance =
    static_cast<PulseServer*>(::testing::AddGlobalTestEnvironment(new PulseServer));

class AlsaVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PulseServer::instance->skip_reason().empty()) GTEST_SKIP() << PulseServer::instance->skip_reason();
  }
};

TEST_F(AlsaVolumeTest, defaultDevice_readsAndWritesTheSoundServersVolume) {
  std::vector<std::string> log;
  AlsaVolumeMixer mixer("default", [&log](const std::string& m) { log.push_back(m); });
  PulseServer::SetSinkVolume(30000, 5000);
  EXPECT_EQ(mixer.GetVolume(), std::optional<std::uint32_t>(Volume(30000, 5000)));
  ASSERT_TRUE(mixer.SetVolume(Volume(65535, 0)));
  EXPECT_EQ(PulseServer::SinkVolume(), std::make_pair(65536L, 0L));
  EXPECT_TRUE(log.empty()) << log.front();
}

// What the skin buttons' clicks do, through the main window's media part.
TEST_F(AlsaVolumeTest, clicksOnVolumeUpDownAndMute_changeTheSinkAsDefined) {
  fakes::Log log;
  fakes::FakeWindowSystem windows(log);
  AlsaVolumeMixer mixer;
  const std::string app_dir = "/c/";
  platform::Form form("Form1");
  shell::TCurDoc cur_doc;
  std::uint32_t saved = 0;
  shell::Media media({windows, mixer, app_dir});
  media.SetWindow({form, cur_doc, saved});

  struct Case {
    const char* what;
    long left, right;  // raw, 0..65536
    void (*click)(shell::Media&);
    long expected_left, expected_right;
  };
  const Case cases[] = {
      {"up from 64000", 64000, 64000, [](shell::Media& m) { m.VolumeUp(6500); }, 65536, 65536},
      {"down from 5000/70", 5000, 70, [](shell::Media& m) { m.VolumeDown(6500); }, 0, 0},
      // Raw 40000 reads as 39999 of 65535; the step is made on that.
      {"up from 20000/40000", 20000, 40000, [](shell::Media& m) { m.VolumeUp(6500); }, 26500, 46500},
      {"held down from 20000/40000", 20000, 40000, [](shell::Media& m) { m.VolumeDown(3000); }, 17000, 37000},
      {"mute 30000/30000", 30000, 30000, [](shell::Media& m) { m.ToggleMute(); }, 0, 0},
  };
  for (const Case& c : cases) {
    PulseServer::SetSinkVolume(c.left, c.right);
    c.click(media);
    EXPECT_EQ(PulseServer::SinkVolume(), std::make_pair(c.expected_left, c.expected_right)) << c.what;
  }
  // Unmute gives the saved volume back.
  media.ToggleMute();
  EXPECT_EQ(PulseServer::SinkVolume(), std::make_pair(30000L, 30000L));

  // A change in the desktop's mixer meanwhile is where the next step starts.
  PulseServer::SetSinkVolume(10000, 10000);
  media.VolumeUp(6500);
  EXPECT_EQ(PulseServer::SinkVolume(), std::make_pair(16500L, 16500L));
}

TEST_F(AlsaVolumeTest, noSoundSystemOrNoDevice_failsQuietly) {
  for (const char* device : {"tavrel_gone", "tavrel_no_such_device"}) {
    std::vector<std::string> log;
    AlsaVolumeMixer mixer(device, [&log](const std::string& m) { log.push_back(m); });
    ::testing::internal::CaptureStderr();
    const std::optional<std::uint32_t> volume = mixer.GetVolume();
    const bool written = mixer.SetVolume(Volume(100, 100));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(volume, std::nullopt) << device;
    EXPECT_FALSE(written) << device;
    EXPECT_EQ(err, "") << device;
    EXPECT_FALSE(log.empty()) << device << ": the failure is told to the log";
  }
  // Without a log, nothing is told anywhere.
  AlsaVolumeMixer silent("tavrel_no_such_device");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(silent.GetVolume(), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace tavrel::platform::alsa
