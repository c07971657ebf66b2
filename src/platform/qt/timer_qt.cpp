#include "platform/qt/timer_qt.h"

#include <QTimer>

namespace tavrel::platform::qt {

namespace {

class QtTimer final : public Timer {
 public:
  QtTimer(int interval_ms, std::function<void()> on_tick, const ErrorSink& on_error)
      : on_tick_(std::move(on_tick)), on_error_(on_error) {
    timer_.setInterval(interval_ms > 0 ? interval_ms : 0);
    ticks_ = interval_ms > 0;
    QObject::connect(&timer_, &QTimer::timeout, [this] { RunGuarded(on_error_, on_tick_); });
  }
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  void Start() override {
    if (active_) return;
    active_ = true;
    if (ticks_) timer_.start();
  }
  void Stop() override {
    active_ = false;
    timer_.stop();
  }
  bool IsActive() const override { return active_; }

 private:
  std::function<void()> on_tick_;
  ErrorSink on_error_;
  QTimer timer_;
  bool ticks_ = false;
  bool active_ = false;
};

}  // namespace

QtTimers::QtTimers(ErrorSink on_error) : on_error_(std::move(on_error)) {}

std::unique_ptr<Timer> QtTimers::Create(int interval_ms, std::function<void()> on_tick) {
  return std::make_unique<QtTimer>(interval_ms, std::move(on_tick), on_error_);
}

}  // namespace tavrel::platform::qt
