#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>

// A PulseAudio server of the test's own, on a socket of its own, with two
// null sinks (no sound card needed): "tavrel_test", the default, and a mono
// one, "tavrel_mono", reached as the ALSA control device of that name.
// Starting it also routes the ALSA "default" device of this process and of
// its children to it, by an asoundrc in a home folder of its own: call Start
// before anything in the process uses ALSA, which reads its configuration
// once.
namespace tavrel::test_pulse {

class PulseServer final {
 public:
  PulseServer() = default;
  ~PulseServer() { Stop(); }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Empty when the server answers; else why not. The tests that need it
  // skip where pulseaudio is not installed, and fail where it is but did
  // not come up (Failed).
  std::string Start();
  bool Failed() const { return failed_; }
  void Stop();

  // The sink's raw volume per channel (0..65536 is 0..100 %), read by pactl;
  // {-1, -1} when it cannot be read.
  static std::pair<long, long> SinkVolume();
  static void SetSinkVolume(long left, long right);
  // The same for the mono sink; -1 when it cannot be read.
  static long MonoSinkVolume();
  static void SetMonoSinkVolume(long volume);

 private:
  std::filesystem::path dir_;
  pid_t pid_ = 0;
  bool failed_ = false;
};

}  // namespace tavrel::test_pulse
