#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/instance_marker.h"

class QLocalServer;
class QWidget;

namespace tavrel::platform::qt {

// The line a running copy keeps open for later starts by the same user on
// the same display: a local socket in the user's runtime folder. A later
// start only asks the running copy to come forward; nothing else is read
// from the line.
class InstanceChannel final {
 public:
  explicit InstanceChannel(QString name = SocketName());
  ~InstanceChannel();
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // This user's and this display's socket: $XDG_RUNTIME_DIR, else the
  // temporary folder, and a name holding the user's id and the display.
  static QString SocketName();
  // Asks the copy listening on `name` to come forward, without waiting for
  // it: a copy in its start-up wait answers only later. False when no copy
  // listens.
  static bool AskToComeForward(const QString& name);

  // Listens from now on, in place of a socket a crashed copy left behind.
  // False when another copy listens already or no socket can be made.
  bool Listen();
  // Stops listening and removes the socket, if this copy made it.
  void Close();
  const QString& name() const { return name_; }
  // What this copy does when a later start asks.
  void SetComeForward(std::function<void()> come_forward) { come_forward_ = std::move(come_forward); }

 private:
  std::function<void()> come_forward_;
  QString name_;
  std::unique_ptr<QLocalServer> server_;
};

// The single-instance marker, and the channel beside it: the copy that holds
// the marker listens; a start that finds it held asks the holder to come
// forward before it ends.
class ForwardingInstanceMarker final : public InstanceMarker {
 public:
  // on_held: run once the marker is held.
  ForwardingInstanceMarker(InstanceMarker& marker, InstanceChannel& channel, std::function<void()> on_held)
      : marker_(marker), channel_(channel), on_held_(std::move(on_held)) {}

  bool Acquire(const std::string& path) override;
  void Release() override;

 private:
  InstanceMarker& marker_;
  InstanceChannel& channel_;
  std::function<void()> on_held_;
};

// The window in front, out of the task bar if it was minimised, with the
// keyboard; a modal window of the program above it keeps its place on top.
void BringToFront(QWidget& window);

}  // namespace tavrel::platform::qt
