#include "platform/qt/form_input_qt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRect>
#include <QString>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/browser_qt.h"
#include "platform/qt/edit_view_qt.h"
#include "platform/qt/form_widgets_qt.h"
#include "platform/qt/text_qt.h"

namespace tavrel::platform::qt {

namespace {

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

}  // namespace

FormInput::FormInput(Form& form, QWidget& window, const FormWidgets& widgets, ErrorSink on_error)
    : form_(form), window_(window), widgets_(widgets), on_error_(std::move(on_error)) {}

void FormInput::Run(const std::function<void()>& handler) { RunGuarded(on_error_, handler); }

bool FormInput::ControlEvent(Control& control, QWidget& widget, QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      // A push button of the toolkit clicks by itself.
      if (control.kind() == ControlKind::Button) return false;
      return MouseEvent(control, widget, static_cast<QMouseEvent&>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (control.push_button()) return ButtonKey(control, static_cast<QKeyEvent&>(event));
      if (event.type() == QEvent::KeyPress &&
          (control.kind() == ControlKind::Edit || control.kind() == ControlKind::ComboBox)) {
        return KeyPress(control, widget, static_cast<QKeyEvent&>(event));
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

void FormInput::StartSystemMove() {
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

void FormInput::Forget(const Control& control) {
  if (pressed_ == &control) pressed_ = nullptr;
  if (key_held_ == &control) key_held_ = nullptr;
}

void FormInput::StopMove() {
  moving_ = false;
  move_pending_ = false;
}

// The window follows the pointer by itself, with a window manager as
// without one. Handed to the window manager (_NET_WM_MOVERESIZE), the move
// took the pointer away from the program, so a double click on the header
// never arrived, and the way the pointer went before the window manager
// took over was lost. Only where a window cannot place itself (Wayland) is
// the move the compositor's.
void FormInput::BeginMove(const QPoint& pointer) {
  move_pending_ = false;
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    if (QWindow* handle = window_.windowHandle()) handle->startSystemMove();
    return;
  }
  moving_ = true;
  MoveWindowTo(move_window_origin_ + (pointer - move_pointer_origin_));
}

// QWidget::move places a window's frame, from the frame margins that Qt on
// X reads off the window manager's frame window. The window has no frame:
// its own geometry is the one to set.
void FormInput::MoveWindowTo(const QPoint& at) { window_.setGeometry(QRect(at, window_.size())); }

const Control* FormInput::FocusControl() const {
  for (const QWidget* w = window_.focusWidget(); w && w != &window_; w = w->parentWidget()) {
    if (const Control* control = widgets_.ControlOf(w)) return control;
  }
  return nullptr;
}

bool FormInput::WindowKeyEvent(QObject* receiver, QEvent& event) {
  if (!receiver->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(receiver);
  if (widget->window() != &window_) return false;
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
        const QtBrowser* browser = widgets_.BrowserFor(*stroke.focus);
        if (!browser || browser->TextFieldFocused()) return false;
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

bool FormInput::MouseEvent(Control& control, QWidget& widget, QMouseEvent& event) {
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

void FormInput::NotePress(QWidget& widget, const QPoint& at, const QPoint& global) {
  last_press_global_ = global;
  last_press_in_window_ = widget.mapTo(&window_, at);
}

bool FormInput::KeyPress(Control& control, QWidget& widget, QKeyEvent& event) {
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

bool FormInput::ButtonKey(Control& control, QKeyEvent& event) {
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

void FormInput::PressButton(Control& control) {
  if (key_held_) ReleaseButton(*key_held_, false);
  key_held_ = &control;
  if (auto handler = control.on_mouse_down) {
    Run([&] { handler(MouseButton::Left, control.width() / 2, control.height() / 2); });
  }
}

void FormInput::ReleaseButton(Control& control, bool click) {
  if (key_held_ != &control) return;
  key_held_ = nullptr;
  // As the mouse's: the click before the release.
  if (auto handler = control.on_click; handler && click) Run(handler);
  if (auto handler = control.on_mouse_up) {
    Run([&] { handler(MouseButton::Left, control.width() / 2, control.height() / 2); });
  }
}

bool FormInput::JumpGroup() {
  const std::vector<Control*>& order = form_.tab_order();
  if (order.size() < 2) return false;
  const auto reachable = [this](const Control* control) {
    const QWidget* widget = control ? widgets_.WidgetFor(*control) : nullptr;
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
  widgets_.WidgetFor(*target)->setFocus(Qt::TabFocusReason);
  return true;
}

void FormInput::Click(Control& control) {
  PressButton(control);
  ReleaseButton(control, true);
}

}  // namespace tavrel::platform::qt
