#include "platform/qt/form_view_qt.h"

#include <QApplication>

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "base/cp1251.h"
#include "platform/qt/browser_qt.h"
#include "platform/qt/combo_view_qt.h"
#include "platform/qt/control_colour_qt.h"
#include "platform/qt/edit_view_qt.h"
#include "platform/qt/image_view_qt.h"
#include "platform/qt/media_player_qt.h"
#include "platform/qt/notice_view_qt.h"
#include "platform/qt/pixmap_cache_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

namespace {

constexpr const char* kOwnerProperty = "tavrel_owner";
constexpr int kFirstShowHoldMs = 100;

class SyncScope {
 public:
  explicit SyncScope(int& depth) : depth_(depth) { ++depth_; }
  ~SyncScope() { --depth_; }
  SyncScope(const SyncScope&) = delete;
  SyncScope& operator=(const SyncScope&) = delete;

 private:
  int& depth_;
};

std::optional<MouseButton> ToButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

QPoint ToPixel(const QPointF& point) {
  return QPoint(static_cast<int>(std::floor(point.x())), static_cast<int>(std::floor(point.y())));
}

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

std::optional<Key> ToKey(int key) {
  switch (key) {
    case Qt::Key_Backspace:
      return Key::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::Enter;
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    // Ctrl with the key of "+" gives "=" unless Shift is held too.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      return Key::Plus;
    case Qt::Key_Minus:
      return Key::Minus;
    case Qt::Key_0:
      return Key::Digit0;
    case Qt::Key_F:
      return Key::F;
    case Qt::Key_N:
      return Key::N;
    case Qt::Key_P:
      return Key::P;
    case Qt::Key_Q:
      return Key::Q;
    case Qt::Key_F1:
      return Key::F1;
    case Qt::Key_F3:
      return Key::F3;
    case Qt::Key_Space:
      return Key::Space;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_F10:
      return Key::F10;
    case Qt::Key_Menu:
      return Key::Menu;
    case Qt::Key_Back:
      return Key::Back;
    case Qt::Key_Forward:
      return Key::Forward;
    default:
      return std::nullopt;
  }
}

QRect AvailableArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QtFormView::QtFormView(Form& form, PixmapCache& pixmaps, ErrorSink on_error, QWidget* owner)
    : form_(form), pixmaps_(pixmaps), on_error_(std::move(on_error)), window_(new QWidget()) {
  // An owned window is a tool window: X gives such a window, shown while its
  // owner has no native window yet, as transient for the whole program, and
  // the window manager keeps it above the program's windows only. A transient
  // for the owner's native window would not do: the main window's is made
  // anew when the web view's first page needs an OpenGL surface, and the
  // relation would name a window that is gone. Not a QObject child of the
  // owner either, whose view may be deleted first.
  window_->setWindowFlags((owner ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint);
  if (owner) window_->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<QObject*>(owner)));
  window_->installEventFilter(this);
  key_watch_ = std::make_unique<ApplicationWatch>(
      [this](QObject* receiver, QEvent& event) { return WindowKeyEvent(receiver, event); });
  // Attached first: showing a centred form changes its position from here.
  form_.AttachView(this);
  for (const auto& control : form_.controls()) CreateWidget(*control);
  TabOrderChanged(form_);
  SyncForm();
}

QtFormView::~QtFormView() {
  dying_ = true;
  players_.clear();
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

QWidget* QtFormView::WidgetFor(const Control& control) const {
  const auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

QtBrowser* QtFormView::BrowserFor(const Control& control) const {
  const auto it = browsers_.find(&control);
  return it == browsers_.end() ? nullptr : it->second.get();
}

QtMediaPlayer* QtFormView::MediaPlayerFor(const Control& control) {
  if (control.kind() != ControlKind::Panel) return nullptr;
  QWidget* panel = WidgetFor(control);
  if (!panel) return nullptr;
  auto& player = players_[&control];
  if (!player) player = std::make_unique<QtMediaPlayer>(*panel);
  return player.get();
}

void QtFormView::FormChanged(Form&) { SyncForm(); }

void QtFormView::ControlAdded(Form&, Control& control) { CreateWidget(control); }

void QtFormView::ControlChanged(Form&, Control& control) { SyncControl(control); }

void QtFormView::Minimize(Form&) { window_->showMinimized(); }

void QtFormView::StartSystemMove(Form&) {
  // The press now belongs to the move, as on Windows: no click follows it.
  pressed_ = nullptr;
  if (held_ == Qt::NoButton) return;
  // Begun only once the pointer moves, so that a press that is the first
  // half of a double click is followed by its second.
  move_pending_ = true;
  move_pointer_origin_ = last_press_global_;
  // Where the window is, from the pointer: the position X last reported for
  // it may be wrong under a reparenting window manager (the splash was
  // reported at 0,0 while on screen in the middle).
  move_window_origin_ = last_press_global_ - last_press_in_window_;
}

// The window follows the pointer by itself, with a window manager as
// without one. Handed to the window manager (_NET_WM_MOVERESIZE), the move
// took the pointer away from the program, so a double click on the header
// never arrived, and the way the pointer went before the window manager
// took over was lost. Only where a window cannot place itself (Wayland) is
// the move the compositor's.
void QtFormView::BeginMove(const QPoint& pointer) {
  move_pending_ = false;
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    if (QWindow* handle = window_->windowHandle()) handle->startSystemMove();
    return;
  }
  moving_ = true;
  MoveWindowTo(move_window_origin_ + (pointer - move_pointer_origin_));
}

// QWidget::move places a window's frame, from the frame margins that Qt on
// X reads off the window manager's frame window. The window has no frame:
// its own geometry is the one to set.
void QtFormView::MoveWindowTo(const QPoint& at) { window_->setGeometry(QRect(at, window_->size())); }

void QtFormView::FocusControl(Form&, Control& control) {
  if (QWidget* widget = WidgetFor(control)) widget->setFocus(Qt::OtherFocusReason);
}

void QtFormView::Closed(Form&) {
  moving_ = false;
  move_pending_ = false;
  SyncScope scope(syncing_);
  window_->hide();
}

void QtFormView::Run(const std::function<void()>& handler) { RunGuarded(on_error_, handler); }

void QtFormView::CreateWidget(Control& control) {
  if (widgets_.count(&control)) return;
  QWidget* widget = nullptr;
  switch (control.kind()) {
    case ControlKind::Image: {
      auto* image = new ImageWidget(window_.get());
      image->on_press = [this, &control] {
        PressButton(control);
        ReleaseButton(control, true);
      };
      widget = image;
      break;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(window_.get());
      connect(edit, &QLineEdit::textEdited, this,
              [this, &control](const QString& text) { UserEditedText(control, text); });
      widget = edit;
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = CreateComboBox(window_.get());
      connect(combo, &QComboBox::currentIndexChanged, this,
              [this, &control](int index) { UserSelected(control, index); });
      widget = combo;
      break;
    }
    case ControlKind::WebView: {
      auto* view = new QWebEngineView(window_.get());
      auto& browser = browsers_[&control];
      browser = std::make_unique<QtBrowser>(*view, on_error_);
      browser->on_warmed_up = [this] { MakeNativeWindow(); };
      widget = view;
      break;
    }
    case ControlKind::Panel:
      widget = new QWidget(window_.get());
      break;
    case ControlKind::Label:
      widget = new QLabel(window_.get());
      break;
    case ControlKind::Notice:
      widget = new NoticeLabel(window_.get());
      break;
    case ControlKind::Button: {
      auto* button = new QPushButton(window_.get());
      // Reached by the keyboard only, as the skin's buttons: a click keeps
      // the focus where it was. Pointer and screen reader click alike.
      button->setFocusPolicy(Qt::TabFocus);
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, &control] {
        if (auto handler = control.on_click) Run(handler);
      });
      widget = button;
      break;
    }
  }
  if (!widget) return;
  // Pointer moves are reported with no button held, too.
  widget->setMouseTracking(true);
  widget->installEventFilter(this);
  widget->raise();
  widgets_[&control] = widget;
  controls_[widget] = &control;
  SyncControl(control);
}

void QtFormView::SyncControl(Control& control) {
  QWidget* widget = WidgetFor(control);
  if (!widget) return;
  SyncScope scope(syncing_);
  const Rect& b = control.bounds();
  const QRect bounds(b.left, b.top, b.width, b.height);
  if (widget->geometry() != bounds) widget->setGeometry(bounds);
  switch (control.cursor()) {
    case Cursor::Arrow:
      // The default: an edit box keeps its text cursor.
      if (control.kind() == ControlKind::Edit) {
        widget->setCursor(Qt::IBeamCursor);
      } else {
        widget->unsetCursor();
      }
      break;
    case Cursor::Hand:
      widget->setCursor(Qt::PointingHandCursor);
      break;
    case Cursor::SizeNWSE:
      widget->setCursor(Qt::SizeFDiagCursor);
      break;
  }
  switch (control.kind()) {
    case ControlKind::Image:
      SyncImage(*static_cast<ImageWidget*>(widget), control, pixmaps_);
      break;
    case ControlKind::Edit:
      SyncEdit(*static_cast<QLineEdit*>(widget), control, editing_ == &control);
      break;
    case ControlKind::ComboBox:
      SyncComboBox(*static_cast<QComboBox*>(widget), control);
      break;
    case ControlKind::Panel:
      ApplyColor(*widget, {QPalette::Window}, control.color(), true);
      break;
    case ControlKind::Button: {
      auto* button = static_cast<QPushButton*>(widget);
      button->setText(ToQString(control.text()));
      ApplyColor(*button, {QPalette::Button, QPalette::Window}, control.color(), true);
      break;
    }
    case ControlKind::Label:
    case ControlKind::Notice: {
      auto* label = static_cast<QLabel*>(widget);
      label->setTextFormat(Qt::PlainText);
      label->setText(ToQString(control.text()));
      ApplyColor(*label, {QPalette::Window}, control.color(), true);
      if (const auto& font = control.font()) {
        QFont qfont(ToQString(font->name));
        if (font->pixel_height > 0) qfont.setPixelSize(font->pixel_height);
        label->setFont(qfont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ToQColor(font->color));
        label->setPalette(palette);
      } else {
        label->setFont(QFont());
      }
      break;
    }
    case ControlKind::WebView:
      break;
  }
  if (control.kind() != ControlKind::Image) {
    const QString name = ToQString(control.accessible_name());
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
  }
  widget->setVisible(control.visible());
}

void QtFormView::SyncForm() {
  SyncScope scope(syncing_);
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
    if (!window_->isVisible() && !HoldFirstShow()) {
      window_->show();
      ReshowOwnedWindows();
    }
  } else if (window_->isVisible()) {
    moving_ = false;
    move_pending_ = false;
    window_->hide();
  }
}

// Showing a window with a web view is a good share of the first page's
// time on this thread (its first frames), and the engine's own steps of a
// navigation wait for the thread meanwhile. A page that is on its way lets
// the window wait until the engine has taken the document in: from there
// the page loads in its own process while the window is shown.
bool QtFormView::HoldFirstShow() {
  if (first_show_ == FirstShow::kDone) return false;
  if (first_show_ == FirstShow::kWaiting) return true;
  for (const auto& [control, browser] : browsers_) {
    // Before the warm-up the view has no size for the page yet.
    if (!browser->Committing() || !browser->WarmedUp()) continue;
    first_show_ = FirstShow::kWaiting;
    browser->on_committed = [this] { FirstShowReady(); };
    // The page is on screen as far as it can tell: its scripts see the
    // document visible, as they would in a window already shown.
    if (QWidget* view = WidgetFor(*control); view && view->isVisibleTo(window_.get())) {
      browser->SetPageVisible(true);
    }
  }
  if (first_show_ == FirstShow::kNotYet) {
    first_show_ = FirstShow::kDone;
    return false;
  }
  // A load the engine is slow to answer does not keep the window away.
  QTimer::singleShot(kFirstShowHoldMs, this, [this] { FirstShowReady(); });
  return true;
}

void QtFormView::FirstShowReady() {
  if (first_show_ != FirstShow::kWaiting) return;
  first_show_ = FirstShow::kDone;
  for (const auto& [control, browser] : browsers_) browser->on_committed = nullptr;
  SyncForm();
  // Hidden again meanwhile: so are its pages.
  if (!window_->isVisible()) {
    for (const auto& [control, browser] : browsers_) browser->SetPageVisible(false);
  }
}

// Without a window manager (as under Xvfb) nothing keeps the transient
// relation, so the owner shown later would cover the splash: raise the owned
// windows ourselves, and then a message box, which must stay above them all.
void QtFormView::RaiseOwnedWindows() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->property(kOwnerProperty).value<QObject*>() == window_.get()) {
      top->raise();
    }
  }
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) modal->raise();
}

// The native window of a hidden window, made while nobody waits for it
// rather than when it is first shown. Only once its web views' render
// widgets are there: it is then of the OpenGL kind they need, and is not
// made anew on the way. The owned windows on screen are pointed at it now,
// so showing this one later moves none of them.
void QtFormView::MakeNativeWindow() {
  if (window_->isVisible()) return;
  window_->winId();
  ReshowOwnedWindows();
}

// An owned window shown before its owner was given the transient relation
// to a native window of the owner that showing it has made anew (see the
// constructor); shown again, it names the owner's window on screen now.
void QtFormView::ReshowOwnedWindows() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // A modal window (a dialog shown over the start-up) would end its loop.
    if (!top->isVisible() || top->isModal() || top->property(kOwnerProperty).value<QObject*>() != window_.get())
      continue;
    if (top->windowHandle() && top->windowHandle()->transientParent() == window_->windowHandle()) {
      continue;
    }
    top->hide();
    top->winId();
    top->windowHandle()->setTransientParent(window_->windowHandle());
    top->show();
  }
}

void QtFormView::PushGeometry() {
  const QRect wanted(form_.left(), form_.top(), form_.width(), form_.height());
  if (window_->geometry() != wanted) window_->setGeometry(wanted);
  last_seen_ = window_->geometry();
}

void QtFormView::WindowGeometryChanged() {
  if (syncing_ > 0) return;
  const QRect now = window_->geometry();
  if (now == last_seen_) return;  // a move and a resize event for one change
  last_seen_ = now;
  Run([&] { form_.SetBounds({now.x(), now.y(), now.width(), now.height()}); });
}

bool QtFormView::eventFilter(QObject* watched, QEvent* event) {
  if (dying_) return false;
  if (watched == window_.get()) return WindowEvent(*event);
  const auto it = controls_.find(watched);
  if (it == controls_.end()) return false;
  Control& control = *it->second;
  QWidget& widget = *static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      // A push button of the toolkit clicks by itself.
      if (control.kind() == ControlKind::Button) return false;
      return MouseEvent(control, widget, *static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (control.push_button()) return ButtonKey(control, *static_cast<QKeyEvent*>(event));
      if (event->type() == QEvent::KeyPress &&
          (control.kind() == ControlKind::Edit || control.kind() == ControlKind::ComboBox)) {
        return KeyPress(control, widget, *static_cast<QKeyEvent*>(event));
      }
      return false;
    case QEvent::FocusOut:
      // Space held while the focus goes elsewhere: released without a click.
      if (key_held_ == &control) ReleaseButton(control, false);
      return false;
    default:
      return false;
  }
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
      if (!form_.owner()) RaiseOwnedWindows();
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

const Control* QtFormView::FocusControl() const {
  for (const QWidget* w = window_->focusWidget(); w && w != window_.get(); w = w->parentWidget()) {
    if (const auto it = controls_.find(w); it != controls_.end()) return it->second;
  }
  return nullptr;
}

bool QtFormView::WindowKeyEvent(QObject* receiver, QEvent& event) {
  if (dying_ || !receiver->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(receiver);
  if (widget->window() != window_.get()) return false;
  if (event.type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (key.key() == Qt::Key_F6 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && JumpGroup()) {
      return true;
    }
  }
  if (!form_.on_key_down) return false;
  KeyStroke stroke;
  Qt::KeyboardModifiers modifiers;
  switch (event.type()) {
    case QEvent::KeyPress: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      const std::optional<Key> k = ToKey(key.key());
      if (!k) return false;
      stroke.key = *k;
      modifiers = key.modifiers();
      stroke.focus = FocusControl();
      // A text field of the page edits with Backspace.
      if (*k == Key::Backspace && stroke.focus && stroke.focus->kind() == ControlKind::WebView) {
        const auto it = browsers_.find(stroke.focus);
        if (it == browsers_.end() || it->second->TextFieldFocused()) return false;
      }
      break;
    }
    // A quick second press comes as a double click.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      if (mouse.button() == Qt::BackButton) {
        stroke.key = Key::Back;
      } else if (mouse.button() == Qt::ForwardButton) {
        stroke.key = Key::Forward;
      } else {
        return false;
      }
      stroke.focus = FocusControl();
      break;
    }
    case QEvent::MouseButtonRelease: {
      // The web engine goes back in its own history on the release of these
      // buttons, loading an old prepared page behind the program's back; the
      // press alone is the program's.
      const Qt::MouseButton button = static_cast<const QMouseEvent&>(event).button();
      return button == Qt::BackButton || button == Qt::ForwardButton;
    }
    case QEvent::Wheel: {
      const auto& wheel = static_cast<const QWheelEvent&>(event);
      if (!(wheel.modifiers() & Qt::ControlModifier) || wheel.angleDelta().y() == 0) return false;
      stroke.key = wheel.angleDelta().y() > 0 ? Key::Plus : Key::Minus;
      stroke.ctrl = true;
      stroke.focus = FocusControl();
      bool taken = false;
      Run([&] { taken = form_.on_key_down(stroke); });
      return taken;
    }
    default:
      return false;
  }
  stroke.ctrl = modifiers.testFlag(Qt::ControlModifier);
  stroke.shift = modifiers.testFlag(Qt::ShiftModifier);
  stroke.alt = modifiers.testFlag(Qt::AltModifier);
  bool taken = false;
  Run([&] { taken = form_.on_key_down(stroke); });
  return taken;
}

bool QtFormView::MouseEvent(Control& control, QWidget& widget, QMouseEvent& event) {
  // The stock widgets (edit, list) still handle the pointer themselves.
  const bool consume = control.kind() == ControlKind::Image || control.kind() == ControlKind::Panel;
  held_ = event.buttons();
  if (move_pending_) {
    if (event.type() == QEvent::MouseMove && event.buttons() != Qt::NoButton) {
      BeginMove(event.globalPosition().toPoint());
      return true;
    }
    // Released without a move: the press was still the move's, as on
    // Windows, where the move's own loop takes the release.
    if (event.type() == QEvent::MouseButtonRelease && event.buttons() == Qt::NoButton) {
      move_pending_ = false;
      return true;
    }
  }
  if (moving_) {
    if (event.type() == QEvent::MouseMove) {
      MoveWindowTo(move_window_origin_ + (event.globalPosition().toPoint() - move_pointer_origin_));
    } else if (event.type() == QEvent::MouseButtonRelease && event.buttons() == Qt::NoButton) {
      moving_ = false;
    }
    return true;
  }
  const QPoint at = ToPixel(event.position());
  if (event.type() == QEvent::MouseMove) {
    if (auto handler = control.on_mouse_move) Run([&] { handler(at.x(), at.y()); });
    return consume;
  }
  const std::optional<MouseButton> button = ToButton(event.button());
  if (!button) return consume;
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      if (*button == MouseButton::Left) pressed_ = &control;
      NotePress(widget, at, event.globalPosition().toPoint());
      if (auto handler = control.on_mouse_down) Run([&] { handler(*button, at.x(), at.y()); });
      break;
    case QEvent::MouseButtonDblClick:
      // Qt sends this in place of the second press. As on Windows: the double
      // click, then the press; the release that follows is no click.
      NotePress(widget, at, event.globalPosition().toPoint());
      if (auto handler = control.on_double_click; handler && *button == MouseButton::Left) Run(handler);
      if (auto handler = control.on_mouse_down) Run([&] { handler(*button, at.x(), at.y()); });
      break;
    case QEvent::MouseButtonRelease: {
      const bool click = *button == MouseButton::Left && pressed_ == &control && widget.rect().contains(at);
      if (*button == MouseButton::Left) pressed_ = nullptr;
      // Windows reports the click before the release.
      if (auto handler = control.on_click; handler && click) Run(handler);
      if (auto handler = control.on_mouse_up) Run([&] { handler(*button, at.x(), at.y()); });
      break;
    }
    default:
      break;
  }
  return consume;
}

void QtFormView::NotePress(QWidget& widget, const QPoint& at, const QPoint& global) {
  last_press_global_ = global;
  last_press_in_window_ = widget.mapTo(window_.get(), at);
}

bool QtFormView::KeyPress(Control& control, QWidget& widget, QKeyEvent& event) {
  const auto handler = control.on_key_press;
  if (replaying_key_ || !handler) return false;
  const std::optional<char> original = KeyCharacter(event);
  if (!original) return false;
  char key = *original;
  Run([&] { handler(key); });
  if (key == *original) return false;
  if (key != 0) {
    // The handler changed the character: the edit gets the new one instead.
    QKeyEvent replacement(QEvent::KeyPress, KeyFor(key), Qt::NoModifier, ToQString(std::string(1, key)));
    replaying_key_ = true;
    QCoreApplication::sendEvent(&widget, &replacement);
    replaying_key_ = false;
  }
  return true;
}

bool QtFormView::ButtonKey(Control& control, QKeyEvent& event) {
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const bool press = event.type() == QEvent::KeyPress;
  switch (event.key()) {
    case Qt::Key_Space:
      // A held key repeats as pairs of release and press: only the first
      // press and the last release count, so a volume button repeats its
      // step as while the mouse is held.
      if (event.isAutoRepeat()) return true;
      if (press) {
        if (key_held_ != &control) PressButton(control);
      } else {
        ReleaseButton(control, true);
      }
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (press && !event.isAutoRepeat() && key_held_ != &control) {
        PressButton(control);
        ReleaseButton(control, true);
      }
      return true;
    default:
      return false;
  }
}

void QtFormView::PressButton(Control& control) {
  if (key_held_) ReleaseButton(*key_held_, false);
  key_held_ = &control;
  if (auto handler = control.on_mouse_down) {
    Run([&] { handler(MouseButton::Left, control.width() / 2, control.height() / 2); });
  }
}

void QtFormView::ReleaseButton(Control& control, bool click) {
  if (key_held_ != &control) return;
  key_held_ = nullptr;
  // As the mouse's: the click before the release.
  if (auto handler = control.on_click; handler && click) Run(handler);
  if (auto handler = control.on_mouse_up) {
    Run([&] { handler(MouseButton::Left, control.width() / 2, control.height() / 2); });
  }
}

void QtFormView::TabOrderChanged(Form&) {
  // Qt's chain is circular over the whole window: putting the order's
  // controls one after another is enough, as nothing else takes the
  // keyboard by Tab.
  QWidget* previous = nullptr;
  for (Control* control : form_.tab_order()) {
    QWidget* widget = control ? WidgetFor(*control) : nullptr;
    if (!widget) continue;
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

bool QtFormView::JumpGroup() {
  const std::vector<Control*>& order = form_.tab_order();
  if (order.size() < 2) return false;
  const auto reachable = [this](const Control* control) {
    const QWidget* widget = control ? WidgetFor(*control) : nullptr;
    return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
  };
  const Control* focus = FocusControl();
  const Control* target = nullptr;
  if (focus == order.front()) {
    const auto it = std::find_if(order.begin() + 1, order.end(), reachable);
    if (it != order.end()) target = *it;
  } else if (reachable(order.front())) {
    target = order.front();
  }
  if (!target) return false;
  WidgetFor(*target)->setFocus(Qt::TabFocusReason);
  return true;
}

void QtFormView::UserEditedText(Control& control, const QString& text) {
  if (syncing_ > 0) return;
  editing_ = &control;
  Run([&] {
    control.SetText(FromQString(text));
    if (auto handler = control.on_change) handler();
  });
  editing_ = nullptr;
}

void QtFormView::UserSelected(Control& control, int index) {
  if (syncing_ > 0) return;
  Run([&] {
    control.SetItemIndex(index);
    if (control.item_index() >= 0) control.SetText(control.items()[control.item_index()]);
    if (auto handler = control.on_change) handler();
  });
}

}  // namespace tavrel::platform::qt
