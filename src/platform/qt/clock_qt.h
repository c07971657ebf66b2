#pragma once

#include <QDateTime>
#include <QLocale>
#include <functional>

#include "platform/clock.h"

namespace tavrel::platform::qt {

// The user's locale: short date, long time (Qt's formats for the locale
// stand for the regional settings of Windows).
class QtClock final : public Clock {
 public:
  QtClock() = default;
  // A fixed locale and moment, for tests.
  QtClock(QLocale locale, std::function<QDateTime()> now)
      : locale_(std::move(locale)), now_(std::move(now)) {}

  std::string LocalDateTimeText() override;

 private:
  QLocale locale_ = QLocale::system();
  std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};

}  // namespace tavrel::platform::qt
