#pragma once

#include <cstdint>
#include <optional>

namespace tavrel::platform {

/// The output volume of the default sound device, as a Windows wave-output
/// volume: the low 16 bits the left channel, the high 16 bits the right one,
/// each 0 (silent) to 65535 (full). Every call reaches the device afresh, so
/// a change made meanwhile in the desktop's mixer is seen.
class VolumeMixer {
 public:
  virtual ~VolumeMixer() = default;
  /// @return nothing when there is no device or it cannot be read
  virtual std::optional<std::uint32_t> GetVolume() = 0;
  /// @return false when there is no device or it refused the value
  virtual bool SetVolume(std::uint32_t volume) = 0;
};

}  // namespace tavrel::platform
