#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/volume_mixer.h"

namespace tavrel::platform::alsa {

// A device value in its own range as 0..65535, and back; both round to the
// nearest, so with a range of 65535 steps or more every value comes back as
// it was written.
std::uint16_t ToWaveVolume(long value, long min, long max);
long FromWaveVolume(std::uint16_t volume, long min, long max);

// The volume of an ALSA device's simple mixer element "Master" (else "PCM"):
// front-left and front-right playback as the two channels; a mono element
// reads as both and is written from the left. On the "default" device of a
// desktop this is PulseAudio's or PipeWire's volume, through their ALSA
// plugin. The mixer is opened and closed for every call.
class AlsaVolumeMixer final : public VolumeMixer {
 public:
  // Failures the program ignores are told to `log`, if any, and nowhere
  // else: ALSA's own error messages are caught on the way to the standard
  // error.
  using Log = std::function<void(const std::string& message)>;
  explicit AlsaVolumeMixer(std::string device = "default", Log log = {});

  std::optional<std::uint32_t> GetVolume() override;
  bool SetVolume(std::uint32_t volume) override;

 private:
  class Session;

  std::string device_;
  Log log_;
};

}  // namespace tavrel::platform::alsa
