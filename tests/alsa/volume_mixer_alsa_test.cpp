#include "platform/alsa/volume_mixer_alsa.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "pulse_server.h"
#include "shell/media.h"

namespace tavrel::platform::alsa {
namespace {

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

using test_pulse::PulseServer;

class PulseEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { skip_reason = server.Start(); }
  void TearDown() override { server.Stop(); }
  PulseServer server;
  std::string skip_reason;
};

PulseEnvironment* const g_pulse =
    static_cast<PulseEnvironment*>(::testing::AddGlobalTestEnvironment(new PulseEnvironment));

class AlsaVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_pulse->skip_reason.empty()) {
      if (g_pulse->server.Failed()) FAIL() << g_pulse->skip_reason;
      GTEST_SKIP() << g_pulse->skip_reason;
    }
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
  shell::Media media({windows, mixer, app_dir, form, cur_doc, saved});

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

// A mono element reads as the same value on both channels and, as a mono
// wave device, takes the left (low) channel of a value written.
TEST_F(AlsaVolumeTest, monoElement_givesBothChannelsItsValue_andTakesTheLeftOne) {
  std::vector<std::string> log;
  AlsaVolumeMixer mixer("tavrel_mono", [&log](const std::string& m) { log.push_back(m); });
  PulseServer::SetMonoSinkVolume(20000);
  EXPECT_EQ(mixer.GetVolume(), std::optional<std::uint32_t>(Volume(20000, 20000)));
  ASSERT_TRUE(mixer.SetVolume(Volume(30000, 5000)));
  EXPECT_EQ(PulseServer::MonoSinkVolume(), 30000);

  fakes::Log calls;
  fakes::FakeWindowSystem windows(calls);
  const std::string app_dir = "/c/";
  platform::Form form("Form1");
  shell::TCurDoc cur_doc;
  std::uint32_t saved = 0;
  shell::Media media({windows, mixer, app_dir, form, cur_doc, saved});
  media.VolumeDown(6500);
  EXPECT_EQ(PulseServer::MonoSinkVolume(), 23500);
  media.ToggleMute();
  EXPECT_EQ(PulseServer::MonoSinkVolume(), 0);
  EXPECT_EQ(saved, Volume(23500, 23500));
  media.ToggleMute();
  EXPECT_EQ(PulseServer::MonoSinkVolume(), 23500);
  EXPECT_TRUE(log.empty()) << log.front();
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
