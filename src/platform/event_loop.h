#pragma once

#include <functional>

namespace tavrel::platform {

/// The one user-interface thread's event loop.
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  /// Handles the window messages that are pending now (repaints included).
  virtual void ProcessPendingMessages() = 0;
  /// Blocks the caller for the time given. No user input and no posted task
  /// is handled meanwhile; the toolkit may go on with its own work.
  virtual void Wait(int milliseconds) = 0;
  /// Runs the task on the user-interface thread once the current handler has
  /// returned: the way to leave a toolkit callback before acting on it.
  virtual void Post(std::function<void()> task) = 0;
  /// Ends the event loop once control returns to it; the program then ends
  /// with exit code 0.
  virtual void Quit() = 0;
};

}  // namespace tavrel::platform
