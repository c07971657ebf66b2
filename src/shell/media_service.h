#pragma once

#include <cstdint>
#include <string>

namespace tavrel::shell {

// Sound, video and the volume, as the main window's parts use them.
class MediaService {
 public:
  virtual ~MediaService() = default;
  virtual void PlayMedia(const std::string& name) = 0;
  virtual void StopMedia() = 0;
  virtual void ToggleMute() = 0;
  virtual void VolumeUp(std::uint16_t step) = 0;
  virtual void VolumeDown(std::uint16_t step) = 0;
};

}  // namespace tavrel::shell
