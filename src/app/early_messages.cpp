#include "app/early_messages.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <string_view>

#include "platform/qt/message_box_qt.h"

namespace tavrel::app {

bool DisplayThere(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    // The toolkit's own choice on the command line is left to the toolkit.
    if (arg == "-platform" || arg == "-display") return true;
  }
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
  if (!platform.isEmpty()) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void EarlyMessages::Tell(const std::string& text, const std::string& name, bool usage) const {
  platform::qt::QtMessageBoxes boxes(name);
  const QByteArray shown = boxes.DisplayText(text).toUtf8();
  std::fprintf(stderr, "tavrel: %s\n", shown.constData());
  if (usage) std::fputs("Справка: tavrel --help\n", stderr);
  std::fflush(stderr);
  if (boxes_) boxes.Show(platform::Icon::Error, platform::Buttons::Ok, text);
}

}  // namespace tavrel::app
