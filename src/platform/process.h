#pragma once

namespace tavrel::platform {

/// The running process.
class Process {
 public:
  virtual ~Process() = default;
  /// Ends the process at once with the code; never returns. (Test doubles
  /// throw instead, so callers must not rely on code after the call running.)
  virtual void Exit(int code) = 0;
};

}  // namespace tavrel::platform
