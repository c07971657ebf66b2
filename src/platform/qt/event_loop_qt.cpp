#include "platform/qt/event_loop_qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <thread>

namespace tavrel::platform::qt {

namespace {

constexpr int kExposureWaitMs = 300;

}  // namespace

QtEventLoop::QtEventLoop(ErrorSink on_error) : on_error_(std::move(on_error)) {}

void QtEventLoop::ProcessPendingMessages() {
  QCoreApplication::processEvents();
  WaitForFirstExposure();
  // Paint requests are posted events; send them now so a window shown just
  // before is drawn before the caller blocks.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

void QtEventLoop::WaitForFirstExposure() {
  // X maps a newly shown window asynchronously and nothing is painted before
  // its expose event, so a caller that shows a window and then sleeps would
  // leave it blank. Each window gets this short wait once.
  seen_windows_.erase(std::remove_if(seen_windows_.begin(), seen_windows_.end(),
                                     [](const QPointer<QWindow>& w) { return w.isNull(); }),
                      seen_windows_.end());
  // Events handled while waiting may delete windows of the list.
  std::vector<QPointer<QWindow>> windows;
  for (QWindow* window : QGuiApplication::topLevelWindows()) windows.emplace_back(window);
  for (const QPointer<QWindow>& window : windows) {
    if (window.isNull() || !window->isVisible() || (window->windowStates() & Qt::WindowMinimized))
      continue;
    if (std::find(seen_windows_.begin(), seen_windows_.end(), window) != seen_windows_.end())
      continue;
    seen_windows_.emplace_back(window);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!window.isNull() && !window->isExposed() && elapsed.elapsed() < kExposureWaitMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      QCoreApplication::processEvents();
    }
  }
}

void QtEventLoop::Wait(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void QtEventLoop::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(
      &context_, [this, task = std::move(task)] { RunGuarded(on_error_, task); },
      Qt::QueuedConnection);
}

void QtEventLoop::Quit() {
  // Queued, so that it also works before the loop runs and lets the current
  // handler end; exit() rather than quit(), which would first send every
  // window a close event the forms would take for the user's.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace tavrel::platform::qt
