// The local time as the real toolkit reads it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "platform/qt/clock_qt.h"

namespace tavrel::platform::qt {
namespace {

TEST(QtClock, givesTheMomentOnTheLocalWallClock) {
  const QDateTime local(QDate(2026, 12, 24), QTime(14, 5, 33), Qt::LocalTime);
  struct Case {
    const char* what;
    QDateTime moment;
  };
  // The same moment told in UTC is still read on the local clock.
  const Case cases[] = {{"local", local}, {"utc", local.toUTC()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QtClock clock([&] { return c.moment; });
    const LocalTime now = clock.Now();
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 24);
    EXPECT_EQ(now.hour, 14);
    EXPECT_EQ(now.minute, 5);
    EXPECT_EQ(now.second, 33);
  }
}

}  // namespace
}  // namespace tavrel::platform::qt
