#include "platform/qt/form_view_qt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/qt/control_colour_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

namespace {

// Sees events of the whole application for one view.
class ApplicationWatch final : public QObject {
 public:
  explicit ApplicationWatch(std::function<bool(QObject*, QEvent&)> filter) : filter_(std::move(filter)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return filter_(watched, *event);
      default:
        return false;
    }
  }

 private:
  std::function<bool(QObject*, QEvent&)> filter_;
};

QRect AvailableArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QtFormView::QtFormView(Form& form, PixmapCache& pixmaps, ErrorSink on_error, QWidget* owner)
    : form_(form),
      on_error_(std::move(on_error)),
      window_(new QWidget()),
      widgets_({*window_, pixmaps, on_error_, *this, [this](Control& control) { input_.Click(control); },
                [this] { stacking_.MakeNativeWindow(); }}),
      stacking_(*window_, owner, widgets_, [this] { SyncForm(); }),
      input_(form_, *window_, widgets_, on_error_) {
  window_->installEventFilter(this);
  key_watch_ = std::make_unique<ApplicationWatch>(
      [this](QObject* receiver, QEvent& event) { return !dying_ && input_.WindowKeyEvent(receiver, event); });
  // Attached first: showing a centred form changes its position from here.
  form_.AttachView(this);
  for (const auto& control : form_.controls()) widgets_.Create(*control);
  TabOrderChanged(form_);
  SyncForm();
}

QtFormView::~QtFormView() {
  dying_ = true;
  widgets_.DropMediaPlayers();
  // A form that outlives its view must not call into it.
  if (!form_gone_) form_.DetachView(this);
  key_watch_.reset();
  window_.reset();
}

void QtFormView::FormDestroyed(Form&) {
  // Not touched from here on; the window goes with the view.
  form_gone_ = true;
  dying_ = true;
}

void QtFormView::FormChanged(Form&) { SyncForm(); }

void QtFormView::ControlAdded(Form&, Control& control) { widgets_.Create(control); }

void QtFormView::ControlChanged(Form&, Control& control) { widgets_.Sync(control); }

void QtFormView::ControlRemoved(Form&, Control& control) {
  input_.Forget(control);
  widgets_.Remove(control);
}

void QtFormView::Minimize(Form&) { window_->showMinimized(); }

void QtFormView::StartSystemMove(Form&) { input_.StartSystemMove(); }

void QtFormView::FocusControl(Form&, Control& control) {
  if (QWidget* widget = WidgetFor(control)) widget->setFocus(Qt::OtherFocusReason);
}

void QtFormView::Closed(Form&) {
  input_.StopMove();
  const FormWidgets::SyncScope scope = widgets_.Syncing();
  window_->hide();
}

void QtFormView::TabOrderChanged(Form&) { widgets_.SetTabOrder(form_.tab_order()); }

void QtFormView::Run(const std::function<void()>& handler) { RunGuarded(on_error_, handler); }

void QtFormView::SyncForm() {
  const FormWidgets::SyncScope scope = widgets_.Syncing();
  window_->setWindowTitle(ToQString(form_.title()));
  const Form::Limits& limits = form_.limits();
  window_->setMinimumSize(std::max(limits.min_width, 0), std::max(limits.min_height, 0));
  window_->setMaximumSize(limits.max_width > 0 ? limits.max_width : QWIDGETSIZE_MAX,
                          limits.max_height > 0 ? limits.max_height : QWIDGETSIZE_MAX);
  ApplyColor(*window_, {QPalette::Window}, form_.color(), true);

  const bool show = form_.visible() && !form_.closed();
  if (show && !shown_once_) {
    shown_once_ = true;
    if (form_.center_on_show()) {
      const QRect area = AvailableArea();
      const Point at =
          CentredPlacement({area.x(), area.y(), area.width(), area.height()}, form_.width(), form_.height());
      // Comes back through FormChanged, which places and shows the window.
      form_.SetPosition(at.x, at.y);
      return;
    }
  }
  PushGeometry();
  if (show) {
    if (!window_->isVisible()) stacking_.Show();
  } else if (window_->isVisible()) {
    input_.StopMove();
    window_->hide();
  }
}

void QtFormView::PushGeometry() {
  const QRect wanted(form_.left(), form_.top(), form_.width(), form_.height());
  if (window_->geometry() != wanted) window_->setGeometry(wanted);
  last_seen_ = window_->geometry();
}

void QtFormView::WindowGeometryChanged() {
  if (widgets_.syncing()) return;
  const QRect now = window_->geometry();
  if (now == last_seen_) return;  // a move and a resize event for one change
  last_seen_ = now;
  Run([&] { form_.SetBounds({now.x(), now.y(), now.width(), now.height()}); });
}

bool QtFormView::eventFilter(QObject* watched, QEvent* event) {
  if (dying_) return false;
  if (watched == window_.get()) return WindowEvent(*event);
  Control* control = widgets_.ControlOf(watched);
  if (!control) return false;
  return input_.ControlEvent(*control, *static_cast<QWidget*>(watched), *event);
}

bool QtFormView::WindowEvent(QEvent& event) {
  switch (event.type()) {
    case QEvent::Move:
    case QEvent::Resize:
      WindowGeometryChanged();
      return false;
    case QEvent::WindowActivate:
    case QEvent::UpdateRequest:
      // A window mapped later lands on top, and raising the others before it
      // is on screen does nothing; when that is is not told, so raise them
      // whenever this one paints (only while such a window is visible).
      if (!form_.owner()) stacking_.RaiseOwnedWindows();
      return false;
    case QEvent::Close:
      // Closing is the model's to decide; it hides the window through Closed.
      event.ignore();
      Run([this] { form_.Close(); });
      return true;
    default:
      return false;
  }
}

}  // namespace tavrel::platform::qt
