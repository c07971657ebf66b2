// The baseline of the start-up and memory benchmarks: a bare web view that
// shows one file, with the same engine settings as the program, and writes
// "page loaded" to stderr whenever a page has loaded.
#include <QApplication>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

#include "platform/qt/webengine_env.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_view FILE\n");
    return 2;
  }
  tavrel::platform::qt::PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  tavrel::platform::qt::ChooseWebViewRendering();
  QWebEngineView view;
  // At a known place, where the start-up benchmark looks for the page.
  view.setGeometry(0, 0, 800, 600);
  QObject::connect(&view, &QWebEngineView::loadFinished, &view,
                   [](bool ok) { std::fprintf(stderr, "page loaded%s\n", ok ? "" : " (failed)"); });
  view.load(QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()));
  view.show();
  return QApplication::exec();
}
