#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace tavrel::qt_tests {

// QTest::qWaitFor hands the whole remaining time to processEvents, which the
// web engine's steady stream of events keeps busy for seconds: poll from a
// loop instead. A fault then fails the test instead of hanging it.
inline bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 20000) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > timeout_ms) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace tavrel::qt_tests
