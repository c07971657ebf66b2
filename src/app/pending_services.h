#pragma once

#include <cstdint>
#include <string>

#include "shell/services.h"

// Stand-ins for the services the program does not yet have, so that the
// program can be assembled before each of them is built.
namespace tavrel::app {

class PendingMedia final : public shell::MediaService {
 public:
  void PlayMedia(const std::string&) override {}
  void StopMedia() override {}
  void ToggleMute() override {}
  void VolumeUp(std::uint16_t) override {}
  void VolumeDown(std::uint16_t) override {}
};

}  // namespace tavrel::app
