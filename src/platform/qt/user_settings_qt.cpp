#include "platform/qt/user_settings_qt.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QUrl>

#include "platform/qt/logging_qt.h"

namespace tavrel::platform::qt {

namespace {

QSettings Store() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavrel"), QStringLiteral("tavrel"));
}

QString Key(const std::string& section, const std::string& key) {
  return QString::fromLatin1(section.c_str()) + QLatin1Char('/') +
         QString::fromLatin1(QUrl::toPercentEncoding(QByteArray(key.data(), static_cast<qsizetype>(key.size()))));
}

}  // namespace

std::optional<std::string> QtUserSettings::Read(const std::string& section, const std::string& key) {
  const QVariant value = Store().value(Key(section, key));
  if (!value.isValid()) return std::nullopt;
  const QByteArray bytes = value.toString().toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtUserSettings::Write(const std::string& section, const std::string& key, const std::string& value) {
  QSettings store = Store();
  store.setValue(Key(section, key), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
  store.sync();
  // The setting is a comfort; losing it is no reason to trouble the learner.
  if (store.status() != QSettings::NoError) qCWarning(lcSettings) << "cannot write" << store.fileName();
}

}  // namespace tavrel::platform::qt
