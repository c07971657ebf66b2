#pragma once

#include "platform/qt/error_sink_qt.h"
#include "platform/timer.h"

namespace tavrel::platform::qt {

// QTimer based. As with a Windows timer component, starting a running timer
// changes nothing, and a timer of interval 0 or less is active but never ticks.
class QtTimers final : public Timers {
 public:
  explicit QtTimers(ErrorSink on_error = {});
  std::unique_ptr<Timer> Create(int interval_ms, std::function<void()> on_tick) override;

 private:
  ErrorSink on_error_;
};

}  // namespace tavrel::platform::qt
