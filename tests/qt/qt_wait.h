#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

#include <functional>
#include <memory>
#include <optional>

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

// Runs a script in the page's main world and waits for its result; nothing
// when none came in time. The answer may still come later, into a holder of
// its own.
inline std::optional<QVariant> RunScript(QWebEnginePage& page, const QString& script, int timeout_ms = 20000) {
  const auto answer = std::make_shared<std::optional<QVariant>>();
  page.runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
  WaitUntil([&] { return answer->has_value(); }, timeout_ms);
  return *answer;
}

}  // namespace tavrel::qt_tests
