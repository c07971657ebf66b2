#pragma once

#include <QDateTime>
#include <functional>

#include "platform/clock.h"

namespace tavrel::platform::qt {

class QtClock final : public Clock {
 public:
  QtClock() = default;
  // A fixed moment, for tests.
  explicit QtClock(std::function<QDateTime()> now) : now_(std::move(now)) {}

  LocalTime Now() override;

 private:
  std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};

}  // namespace tavrel::platform::qt
