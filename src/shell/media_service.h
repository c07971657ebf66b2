#pragma once

#include <cstdint>
#include <string>

namespace tavrel::shell {

// What a key does to the medium shown.
enum class MediaCommand { None, PauseResume, Back, Forward, ToStart, ToEnd, Stop };

// Sound, video and the volume, as the main window's parts use them.
class MediaService {
 public:
  virtual ~MediaService() = default;
  virtual void PlayMedia(const std::string& name) = 0;
  virtual void StopMedia() = 0;
  virtual void ToggleMute() = 0;
  virtual void VolumeUp(std::uint16_t step) = 0;
  virtual void VolumeDown(std::uint16_t step) = 0;
  // The panel is shown in place of the page: a medium plays, or has ended,
  // or did not open.
  virtual bool MediumShown() const { return false; }
  // Pause, steps and jumps; Stop is the caller's, who shows the page again.
  virtual void MediaKey(MediaCommand) {}
};

}  // namespace tavrel::shell
