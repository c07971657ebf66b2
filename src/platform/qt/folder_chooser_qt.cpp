#include "platform/qt/folder_chooser_qt.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {
namespace {

// The detail view's type and date columns as Qt's file model writes them are
// English and in the system locale's form, translations or not: told here
// in Russian and in the one form of date the program uses.
class RussianColumns final : public QIdentityProxyModel {
 public:
  explicit RussianColumns(QObject* parent) : QIdentityProxyModel(parent) {}

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || (index.column() != kType && index.column() != kDate)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kType) {
      return files->isDir(source) ? QStringLiteral("Папка") : QIdentityProxyModel::data(index, role);
    }
    return files->lastModified(source).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
  }

 private:
  static constexpr int kType = 2;
  static constexpr int kDate = 3;
};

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
  QFileDialog dialog(QApplication::activeWindow(), ToQString(title),
                     QFile::decodeName(QByteArray::fromStdString(start)));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setProxyModel(new RussianColumns(&dialog));
  TakeFocusWhenShown(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList picked = dialog.selectedFiles();
  if (picked.isEmpty()) return std::nullopt;
  const QByteArray name = QFile::encodeName(picked.first());
  return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

}  // namespace tavrel::platform::qt
