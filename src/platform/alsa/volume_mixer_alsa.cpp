#include "platform/alsa/volume_mixer_alsa.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace tavrel::platform::alsa {
namespace {

constexpr long long kFull = 65535;

// ALSA reports through one process-wide handler that takes no context; while
// a session runs (on the one user-interface thread) the handler is ours and
// writes to the session's log.
const AlsaVolumeMixer::Log* g_log = nullptr;

void QuietErrorHandler(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  if (!g_log || !*g_log) return;
  char text[512];
  va_list args;
  va_start(args, fmt);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  std::vsnprintf(text, sizeof text, fmt, args);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  va_end(args);
  std::string message = std::string("alsa: ") + text;
  if (err != 0) message += std::string(" (") + snd_strerror(err) + ")";
  message += std::string(" [") + (file ? file : "?") + ":" + std::to_string(line) + " " +
             (function ? function : "?") + "]";
  (*g_log)(message);
}

long long RoundedDivision(long long numerator, long long denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

}  // namespace

std::uint16_t ToWaveVolume(long value, long min, long max) {
  if (max <= min) return 0;
  const long long clamped = value < min ? min : (value > max ? max : value);
  return static_cast<std::uint16_t>(
      RoundedDivision((clamped - static_cast<long long>(min)) * kFull, static_cast<long long>(max) - min));
}

long FromWaveVolume(std::uint16_t volume, long min, long max) {
  if (max <= min) return min;
  return static_cast<long>(
      min + RoundedDivision(static_cast<long long>(volume) * (static_cast<long long>(max) - min), kFull));
}

// One opening of the device's mixer, closed at the end of the call.
class AlsaVolumeMixer::Session final {
 public:
  Session(const std::string& device, const Log& log) : log_(log) {
    previous_log_ = std::exchange(g_log, &log_);
    previous_handler_ = snd_lib_error;
    snd_lib_error_set_handler(&QuietErrorHandler);
    if (!Check(snd_mixer_open(&mixer_, 0), "open the mixer")) return;
    if (!Check(snd_mixer_attach(mixer_, device.c_str()), "attach to device " + device) ||
        !Check(snd_mixer_selem_register(mixer_, nullptr, nullptr), "register the simple mixer") ||
        !Check(snd_mixer_load(mixer_), "load the mixer of " + device)) {
      return;
    }
    for (const char* name : {"Master", "PCM"}) {
      snd_mixer_selem_id_t* id = nullptr;
      snd_mixer_selem_id_alloca(&id);
      snd_mixer_selem_id_set_index(id, 0);
      snd_mixer_selem_id_set_name(id, name);
      snd_mixer_elem_t* found = snd_mixer_find_selem(mixer_, id);
      if (found && snd_mixer_selem_has_playback_volume(found) &&
          snd_mixer_selem_get_playback_volume_range(found, &min_, &max_) == 0 && max_ > min_) {
        element_ = found;
        return;
      }
    }
    Tell("device " + device + " has no Master or PCM playback volume");
  }
  ~Session() {
    if (mixer_) snd_mixer_close(mixer_);
    snd_lib_error_set_handler(previous_handler_);
    g_log = previous_log_;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::optional<std::uint32_t> Read() {
    if (!element_) return std::nullopt;
    long left = 0;
    long right = 0;
    if (!Check(snd_mixer_selem_get_playback_volume(element_, SND_MIXER_SCHN_FRONT_LEFT, &left),
               "read the left volume")) {
      return std::nullopt;
    }
    right = left;
    if (!Mono() && !Check(snd_mixer_selem_get_playback_volume(element_, SND_MIXER_SCHN_FRONT_RIGHT, &right),
                          "read the right volume")) {
      return std::nullopt;
    }
    return std::uint32_t{ToWaveVolume(left, min_, max_)} | (std::uint32_t{ToWaveVolume(right, min_, max_)} << 16);
  }

  bool Write(std::uint32_t volume) {
    if (!element_) return false;
    const long left = FromWaveVolume(static_cast<std::uint16_t>(volume & 0xFFFF), min_, max_);
    const long right = FromWaveVolume(static_cast<std::uint16_t>(volume >> 16), min_, max_);
    // As a Windows mono device: the low word counts, the high word is ignored.
    if (Mono()) {
      return Check(snd_mixer_selem_set_playback_volume_all(element_, left), "write the volume");
    }
    return Check(snd_mixer_selem_set_playback_volume(element_, SND_MIXER_SCHN_FRONT_LEFT, left),
                 "write the left volume") &&
           Check(snd_mixer_selem_set_playback_volume(element_, SND_MIXER_SCHN_FRONT_RIGHT, right),
                 "write the right volume");
  }

 private:
  bool Mono() const {
    return snd_mixer_selem_is_playback_mono(element_) ||
           !snd_mixer_selem_has_playback_channel(element_, SND_MIXER_SCHN_FRONT_RIGHT);
  }
  bool Check(int result, const std::string& what) {
    if (result >= 0) return true;
    Tell("cannot " + what + ": " + snd_strerror(result));
    return false;
  }
  void Tell(const std::string& message) {
    if (log_) log_("volume: " + message);
  }

  const Log& log_;
  const Log* previous_log_ = nullptr;
  snd_lib_error_handler_t previous_handler_ = nullptr;
  snd_mixer_t* mixer_ = nullptr;
  snd_mixer_elem_t* element_ = nullptr;
  long min_ = 0;
  long max_ = 0;
};

AlsaVolumeMixer::AlsaVolumeMixer(std::string device, Log log) : device_(std::move(device)), log_(std::move(log)) {}

std::optional<std::uint32_t> AlsaVolumeMixer::GetVolume() { return Session(device_, log_).Read(); }

bool AlsaVolumeMixer::SetVolume(std::uint32_t volume) { return Session(device_, log_).Write(volume); }

}  // namespace tavrel::platform::alsa
