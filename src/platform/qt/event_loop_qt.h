#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "platform/event_loop.h"
#include "platform/qt/error_sink_qt.h"

namespace tavrel::platform::qt {

class QtEventLoop final : public EventLoop {
 public:
  explicit QtEventLoop(ErrorSink on_error = {});
  QtEventLoop(const QtEventLoop&) = delete;
  QtEventLoop& operator=(const QtEventLoop&) = delete;

  void ProcessPendingMessages() override;
  void Wait(int milliseconds) override;
  // Tasks still queued when the loop object goes are dropped.
  void Post(std::function<void()> task) override;
  void Quit() override;

 private:
  void WaitForFirstExposure();

  ErrorSink on_error_;
  QObject context_;
  std::vector<QPointer<QWindow>> seen_windows_;
};

}  // namespace tavrel::platform::qt
