#pragma once

#include <functional>
#include <memory>

namespace tavrel::platform {

/// A repeating timer on the user-interface thread.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

/// Makes timers; each calls on_tick every interval while it is active.
class Timers {
 public:
  virtual ~Timers() = default;
  virtual std::unique_ptr<Timer> Create(int interval_ms, std::function<void()> on_tick) = 0;
};

}  // namespace tavrel::platform
