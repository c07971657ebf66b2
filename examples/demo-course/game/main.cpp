// A stand-in for the course's games: a window that names the game (from its
// own file name: memory, paint, puzzle or differ), the parameter file it was
// given and whether that file is there, relative to the working folder.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString game = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  const QString params = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const QString folder = QDir::toNativeSeparators(QDir::currentPath());

  QWidget window;
  window.setWindowTitle(QStringLiteral("Игра «%1»").arg(game));
  auto* layout = new QVBoxLayout(&window);
  auto* title = new QLabel(QStringLiteral("<h2>Игра «%1»</h2>").arg(game.toHtmlEscaped()));
  title->setObjectName(QStringLiteral("game"));
  layout->addWidget(title);

  QString status;
  if (params.isEmpty()) {
    status = QStringLiteral("Файл параметров не передан.");
  } else {
    const bool found = QFileInfo(params).isFile();
    status = QStringLiteral("Файл параметров: %1<br>%2 в рабочей папке %3")
                 .arg(params.toHtmlEscaped(), found ? QStringLiteral("найден") : QStringLiteral("не найден"),
                      folder.toHtmlEscaped());
  }
  auto* details = new QLabel(status);
  details->setObjectName(QStringLiteral("params"));
  details->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(details);

  auto* close = new QPushButton(QStringLiteral("Закрыть"));
  QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
  layout->addWidget(close, 0, Qt::AlignRight);

  window.resize(480, 200);
  window.show();
  return QApplication::exec();
}
