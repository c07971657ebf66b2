#include "platform/qt/event_loop_qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/qt/logging_qt.h"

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
    if (window.isNull() || !window->isVisible() || (window->windowStates() & Qt::WindowMinimized)) continue;
    if (std::find(seen_windows_.begin(), seen_windows_.end(), window) != seen_windows_.end()) continue;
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
  if (milliseconds <= 0) return;
  // The web engine's browser side runs on this thread: a plain sleep would
  // stop its start-up too, so the wait runs a loop that leaves out input.
  ++waiting_;
  QEventLoop wait;
  QTimer::singleShot(milliseconds, Qt::PreciseTimer, &wait, &QEventLoop::quit);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  qCDebug(lcTiming, "wait of %d ms over", milliseconds);
  if (--waiting_ > 0) return;
  for (; held_runs_ > 0; --held_runs_) {
    QMetaObject::invokeMethod(
        &context_, [this] { RunNext(); }, Qt::QueuedConnection);
  }
}

void QtEventLoop::Post(std::function<void()> task) {
  tasks_.push_back(std::move(task));
  QMetaObject::invokeMethod(
      &context_, [this] { RunNext(); }, Qt::QueuedConnection);
}

// One call per posted task, in order; during a wait they are counted and
// made again when it ends.
void QtEventLoop::RunNext() {
  if (waiting_ > 0) {
    ++held_runs_;
    return;
  }
  if (tasks_.empty()) return;
  std::function<void()> task = std::move(tasks_.front());
  tasks_.pop_front();
  RunGuarded(on_error_, task);
}

void QtEventLoop::Quit() {
  // Queued, so that it also works before the loop runs and lets the current
  // handler end; exit() rather than quit(), which would first send every
  // window a close event the forms would take for the user's.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace tavrel::platform::qt
