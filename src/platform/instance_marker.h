#pragma once

#include <string>

namespace tavrel::platform {

/// The single-instance marker file, held from start to end of the program.
class InstanceMarker {
 public:
  virtual ~InstanceMarker() = default;
  /// Creates or opens the file, makes it empty and holds it so that no other
  /// copy can acquire it until Release or the end of the process.
  /// @param path native file name
  /// @return false when another copy holds it or the file cannot be created.
  virtual bool Acquire(const std::string& path) = 0;
  virtual void Release() = 0;
};

}  // namespace tavrel::platform
