#include "platform/qt/folder_chooser_qt.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {
namespace {

// Without a window manager nothing gives a new window the keyboard, and
// focusing a window before it is mapped fails: once it is on screen (or after
// half a second), it is raised and given the keyboard.
void TakeFocusWhenShown(QFileDialog& dialog) {
  auto* poll = new QTimer(&dialog);
  auto polls = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, poll, polls] {
    const QWindow* handle = dialog.windowHandle();
    if (!(handle && handle->isExposed()) && ++*polls < 50) return;
    poll->stop();
    dialog.raise();
    dialog.activateWindow();
  });
  poll->start(10);
}

}  // namespace

std::optional<std::string> QtFolderChooser::Choose(const std::string& title, const std::string& start) {
  QFileDialog dialog(QApplication::activeWindow(), ToQString(title), QFile::decodeName(QByteArray::fromStdString(start)));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  TakeFocusWhenShown(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList picked = dialog.selectedFiles();
  if (picked.isEmpty()) return std::nullopt;
  const QByteArray name = QFile::encodeName(picked.first());
  return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

}  // namespace tavrel::platform::qt
