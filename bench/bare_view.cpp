// The baseline of the start-up benchmark: a bare web view that shows one
// file, with the same engine settings as the program, and writes
// "page loaded" to stderr when it has loaded. bare_view FILE [--clicks N]:
// with --clicks it then follows the first link of each page N times (the
// memory benchmark's baseline), writing "page loaded" each time.
#include <QApplication>
#include <QFileInfo>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/webengine_env.h"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--clicks") == 0)) {
    std::fprintf(stderr, "usage: bare_view FILE [--clicks N]\n");
    return 2;
  }
  tavrel::platform::qt::PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  int clicks = argc == 4 ? std::atoi(argv[3]) : 0;
  QWebEngineView view;
  view.resize(800, 600);
  QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool ok) {
    std::fprintf(stderr, "page loaded%s\n", ok ? "" : " (failed)");
    if (clicks-- > 0) {
      view.page()->runJavaScript(QStringLiteral("document.links[0] && document.links[0].click()"));
    }
  });
  view.load(QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()));
  view.show();
  return QApplication::exec();
}
