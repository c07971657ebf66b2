#include "platform/qt/text_qt.h"

#include <QByteArray>
#include <QList>

#include "base/cp1251.h"

namespace tavrel::platform::qt {

QString ToQString(std::string_view cp1251) {
  const std::string utf8 = base::ToUtf8(cp1251);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (auto whole = base::FromUtf8(std::string_view(utf8.constData(), utf8.size()))) return *whole;
  std::string result;
  for (const uint code_point : text.toUcs4()) {
    const char32_t one_point = code_point;
    const QByteArray one = QString::fromUcs4(&one_point, 1).toUtf8();
    const auto converted = base::FromUtf8(std::string_view(one.constData(), one.size()));
    result += converted ? *converted : std::string("?");
  }
  return result;
}

}  // namespace tavrel::platform::qt
