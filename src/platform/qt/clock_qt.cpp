#include "platform/qt/clock_qt.h"

namespace tavrel::platform::qt {

LocalTime QtClock::Now() {
  const QDateTime now = now_().toLocalTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

}  // namespace tavrel::platform::qt
