#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <deque>
#include <functional>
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
  // The toolkit's own events go on meanwhile (the web engine starts, windows
  // are drawn); user input and the program's posted tasks wait for its end.
  void Wait(int milliseconds) override;
  // Tasks still queued when the loop object goes are dropped.
  void Post(std::function<void()> task) override;
  void Quit() override;

 private:
  void WaitForFirstExposure();
  void RunNext();

  ErrorSink on_error_;
  QObject context_;
  std::vector<QPointer<QWindow>> seen_windows_;
  std::deque<std::function<void()>> tasks_;
  int waiting_ = 0;
  int held_runs_ = 0;  // RunNext calls that came during a wait
};

}  // namespace tavrel::platform::qt
