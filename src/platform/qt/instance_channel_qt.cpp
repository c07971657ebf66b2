#include "platform/qt/instance_channel_qt.h"

#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QWidget>

#include "base/path.h"

namespace tavrel::platform::qt {
namespace {

// Why a later start could not reach this copy: shown with
// QT_LOGGING_RULES="tavrel.instance.info=true".
Q_LOGGING_CATEGORY(lcInstance, "tavrel.instance", QtWarningMsg)

constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 1000;
const QByteArray kComeForward = "raise\n";

// A display name as part of a file name: ":0", "localhost:10.0", "wayland-0".
QString FileNamePart(const QByteArray& text) {
  QString out;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-';
    out += plain ? QLatin1Char(c) : QLatin1Char('_');
  }
  return out;
}

}  // namespace

InstanceChannel::InstanceChannel(QString name) : name_(std::move(name)) {}

InstanceChannel::~InstanceChannel() { Close(); }

QString InstanceChannel::SocketName() {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The runtime folder is the user's own; the temporary folder is shared, so
  // there the socket's own rights keep other users out.
  if (folder.isEmpty() || !base::DirectoryExists(QFile::encodeName(folder).toStdString())) folder = QDir::tempPath();
  // The window that comes forward must be on the display of the start that
  // asks: a copy on another display is left alone.
  const QByteArray display =
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? qgetenv("DISPLAY") : qgetenv("WAYLAND_DISPLAY");
  return folder + QStringLiteral("/tavrel-%1-%2").arg(::getuid()).arg(FileNamePart(display));
}

bool InstanceChannel::AskToComeForward(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kConnectMs)) return false;
  socket.write(kComeForward);
  socket.waitForBytesWritten(kWriteMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWriteMs);
  return true;
}

bool InstanceChannel::Listen() {
  Close();
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  bool listening = server->listen(name_);
  if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
    // A socket nobody answers on is what a killed copy left.
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(kConnectMs)) {
      qCInfo(lcInstance) << "another copy listens on" << name_;
      return false;
    }
    QLocalServer::removeServer(name_);
    listening = server->listen(name_);
  }
  if (!listening) {
    qCInfo(lcInstance) << "cannot listen on" << name_ << server->errorString();
    return false;
  }
  QLocalServer* const raw = server.get();
  QObject::connect(raw, &QLocalServer::newConnection, raw, [this, raw] {
    while (QLocalSocket* socket = raw->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      // A request is one short line; anything else ends the connection.
      const auto take = [this, socket] {
        if (socket->bytesAvailable() < kComeForward.size()) return;
        const bool asked = socket->read(kComeForward.size()) == kComeForward;
        socket->disconnectFromServer();
        if (asked && come_forward_) come_forward_();
      };
      QObject::connect(socket, &QLocalSocket::readyRead, socket, take);
      take();
    }
  });
  server_ = std::move(server);
  return true;
}

void InstanceChannel::Close() {
  if (!server_) return;
  server_->close();
  server_.reset();
}

bool ForwardingInstanceMarker::Acquire(const std::string& path) {
  if (!marker_.Acquire(path)) {
    InstanceChannel::AskToComeForward(channel_.name());
    return false;
  }
  // Without the channel the program still runs; later starts then end as
  // they did before it, without bringing this copy forward.
  channel_.Listen();
  if (on_held_) on_held_();
  return true;
}

void ForwardingInstanceMarker::Release() {
  channel_.Close();
  marker_.Release();
}

void BringToFront(QWidget& window) {
  if (!window.isVisible()) return;
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) {
    modal->raise();
    modal->activateWindow();
  }
}

}  // namespace tavrel::platform::qt
