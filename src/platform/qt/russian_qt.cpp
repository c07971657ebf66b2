#include "platform/qt/russian_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include "platform/qt/logging_qt.h"

namespace tavrel::platform::qt {

bool SpeakRussian() {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool all = true;
  for (const char* catalogue : {"qtbase_ru", "qtwebengine_ru"}) {
    // Owned by the application, which lives to the end of the program.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(catalogue), folder) &&
        QCoreApplication::installTranslator(translator)) {
      continue;
    }
    qCWarning(lcMessages) << "no Russian translation" << catalogue << "in" << folder;
    delete translator;
    all = false;
  }
  return all;
}

}  // namespace tavrel::platform::qt
