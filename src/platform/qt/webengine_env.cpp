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
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace tavrel::platform::qt
