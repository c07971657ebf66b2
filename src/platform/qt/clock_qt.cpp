#include "platform/qt/clock_qt.h"

#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

std::string QtClock::LocalDateTimeText() {
  const QDateTime now = now_();
  return FromQString(locale_.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                     locale_.toString(now.time(), QLocale::LongFormat));
}

}  // namespace tavrel::platform::qt
