// The regional date and time text on the real toolkit's locale data.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include "base/cp1251.h"
#include "platform/qt/clock_qt.h"

namespace tavrel::platform::qt {
namespace {

QDateTime Moment() { return QDateTime(QDate(2026, 12, 24), QTime(14, 5, 33), QTimeZone::utc()); }

TEST(QtClock, shortDateBlankLongTime_inTheLocalesFormats) {
  struct Case {
    QLocale locale;
    std::string starts;  // the part a record keeps (19 characters) or less
  };
  const Case cases[] = {
      {QLocale(QLocale::Russian, QLocale::Russia), "24.12.2026 14:05:33"},
      {QLocale(QLocale::German, QLocale::Germany), "24.12.26 14:05:33"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "12/24/26 2:05:33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    QtClock clock(c.locale, Moment);
    const std::string text = clock.LocalDateTimeText();
    EXPECT_EQ(text.substr(0, c.starts.size()), c.starts) << text;
  }
}

TEST(QtClock, charactersOutsideTheCodePage_becomeQuestionMarks) {
  // Arabic digits have no Windows-1251 code.
  QtClock clock(QLocale(QLocale::Arabic, QLocale::Egypt), Moment);
  const std::string text = clock.LocalDateTimeText();
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find('?'), std::string::npos) << base::ToUtf8(text);
  EXPECT_TRUE(base::FromUtf8(base::ToUtf8(text)).has_value());
}

}  // namespace
}  // namespace tavrel::platform::qt
