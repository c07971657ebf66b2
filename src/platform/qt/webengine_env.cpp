#include "platform/qt/webengine_env.h"

#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace tavrel::platform::qt {

void PrepareWebEngineEnvironment() {
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  for (const char* flag : {"--disable-background-networking", "--disable-component-update"}) {
    if (flags.split(' ').contains(flag)) continue;
    if (!flags.isEmpty()) flags += ' ';
    flags += flag;
  }
  // The engine guesses a local page's encoding from its bytes and the UI
  // language; under an English locale a windows-1251 page with little Russian
  // text is read as windows-1252. The courses are Russian.
  if (!flags.contains("--lang=")) flags += flags.isEmpty() ? "--lang=ru" : " --lang=ru";
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace tavrel::platform::qt
