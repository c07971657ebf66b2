#include "platform/qt/modal_dialog_qt.h"

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/window_system_qt.h"

namespace tavrel::platform::qt {

namespace {

// Ends the nested loop once the window is hidden. A close from the window
// manager (Alt+F4) only hides a modal form, as on Windows: the form itself
// stays usable for the next showing.
class ModalWatch final : public QObject {
  Q_OBJECT

 public:
  ModalWatch(QWidget& window, Form& form, QEventLoop& loop) : window_(&window), form_(form), loop_(loop) {
    window.installEventFilter(this);
  }
  ~ModalWatch() override {
    if (window_) window_->removeEventFilter(this);
  }
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Close) {
      event->ignore();
      form_.Hide();
      return true;
    }
    if (event->type() == QEvent::Hide) loop_.quit();
    return false;
  }

 private:
  QPointer<QWidget> window_;
  Form& form_;
  QEventLoop& loop_;
};

}  // namespace

void QtModalDialogs::ShowModal(Form& form) {
  QWidget* window = windows_.WindowFor(form);
  if (!window) return;
  // Modality is taken when the window is mapped, so it is set before.
  window->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  ModalWatch watch(*window, form, loop);
  form.Show();
  if (!window->isVisible()) return;
  window->raise();
  window->activateWindow();
  // Without a window manager nothing gives a new window the keyboard, and
  // asking before it is mapped fails: asked again once it is on screen (or
  // after half a second). A window manager honours the same request.
  QTimer poll;
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, window, [window, &poll, &polls] {
    const QWindow* handle = window->windowHandle();
    if (!(handle && handle->isExposed()) && ++polls < 50) return;
    poll.stop();
    window->raise();
    window->activateWindow();
  });
  poll.start(10);
  // The first control in tab order has the keyboard where the form gave it
  // to none, as in a Windows dialog.
  if (!window->focusWidget()) {
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->focusPolicy() & Qt::TabFocus) {
        child->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
  loop.exec(QEventLoop::DialogExec);
}

}  // namespace tavrel::platform::qt

#include "modal_dialog_qt.moc"
