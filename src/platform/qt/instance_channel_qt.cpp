#include "platform/qt/instance_channel_qt.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <cstdlib>

#include "base/path.h"
#include "platform/qt/logging_qt.h"

namespace tavrel::platform::qt {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 1000;
const QByteArray kComeForward = "raise\n";

// A display name as part of a file name: ":0", "localhost:10.0", "wayland-0".
QString FileNamePart(const QByteArray& text) {
  QString out;
  for (const char c : text) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    out += plain ? QLatin1Char(c) : QLatin1Char('_');
  }
  return out;
}

// Whether a window manager runs on the X display: the window that
// _NET_SUPPORTING_WM_CHECK names carries the property itself. The root's
// property outlives a window manager that was killed.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root) {
  const auto check = [c] {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }();
  if (check == XCB_ATOM_NONE) return false;
  const auto named = [c, check](xcb_window_t window) -> xcb_window_t {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
      found = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return found;
  };
  const xcb_window_t supporting = named(root);
  return supporting != xcb_window_t{XCB_WINDOW_NONE} && named(supporting) == supporting;
}

// Without a window manager Qt gives a window the keyboard with the time of
// the last event it saw, and the X server ignores a request older than the
// last change of focus: another program focused since wins. A later start is
// the learner's own doing now, so the focus is set for the present time.
void FocusWithoutWindowManager(QWidget& window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !window.windowHandle()) return;
  xcb_connection_t* const c = x11->connection();
  const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen || WindowManagerRuns(c, screen->root)) return;
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()), XCB_CURRENT_TIME);
  xcb_flush(c);
}

}  // namespace

InstanceChannel::InstanceChannel(QString name) : name_(std::move(name)) {}

InstanceChannel::~InstanceChannel() { Close(); }

QString InstanceChannel::SocketName() {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The runtime folder is the user's own; the temporary folder is shared, so
  // there the socket's own rights keep other users out.
  if (folder.isEmpty() || !base::DirectoryExists(QFile::encodeName(folder).toStdString()))
    folder = QDir::tempPath();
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
  QWidget* const modal = QApplication::activeModalWidget();
  QWidget& front = modal && modal != &window ? *modal : window;
  window.raise();
  front.raise();
  front.activateWindow();
  FocusWithoutWindowManager(front);
}

}  // namespace tavrel::platform::qt
