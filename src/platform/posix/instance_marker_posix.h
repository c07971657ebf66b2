#pragma once

#include "platform/instance_marker.h"

namespace tavrel::platform {

// started.dat on POSIX: an exclusive, non-blocking flock stands in for a file
// opened for writing with read sharing only. The lock dies with the process,
// so a file left by a killed run never blocks the next start.
class PosixInstanceMarker final : public InstanceMarker {
 public:
  PosixInstanceMarker() = default;
  ~PosixInstanceMarker() override;
  PosixInstanceMarker(const PosixInstanceMarker&) = delete;
  PosixInstanceMarker& operator=(const PosixInstanceMarker&) = delete;

  bool Acquire(const std::string& path) override;
  void Release() override;

 private:
  int fd_ = -1;
};

}  // namespace tavrel::platform
