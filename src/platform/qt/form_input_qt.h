#pragma once

#include <QPoint>
#include <functional>

#include "platform/form.h"
#include "platform/qt/error_sink_qt.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QObject;
class QWidget;

namespace tavrel::platform::qt {

class FormWidgets;

// The user's mouse and keyboard on one form's window, as the form's events:
// presses, moves and clicks relative to their control, the form's keys, Enter
// and Space on a push button as the left button on it, and the drag that
// moves the window.
class FormInput final {
 public:
  FormInput(Form& form, QWidget& window, const FormWidgets& widgets, ErrorSink on_error);
  FormInput(const FormInput&) = delete;
  FormInput& operator=(const FormInput&) = delete;

  // An event sent to the widget of `control`; true when taken.
  bool ControlEvent(Control& control, QWidget& widget, QEvent& event);
  // Keys, the mouse's back and forward buttons and Ctrl+wheel anywhere in
  // the window, seen before the widget they go to; true when taken.
  bool WindowKeyEvent(QObject* receiver, QEvent& event);
  // A press and a release of a push button, as Enter gives.
  void Click(Control& control);
  // The press held now moves the window, once the pointer moves.
  void StartSystemMove();
  // The window is hidden: a move under way ends.
  void StopMove();
  // The control is about to go: a press on it is no longer held.
  void Forget(const Control& control);

 private:
  bool MouseEvent(Control& control, QWidget& widget, QMouseEvent& event);
  void NotePress(QWidget& widget, const QPoint& at, const QPoint& global);
  void BeginMove(const QPoint& pointer);
  void MoveWindowTo(const QPoint& at);
  bool KeyPress(Control& control, QWidget& widget, QKeyEvent& event);
  // Enter and Space on a push button, as the left mouse button on it.
  bool ButtonKey(Control& control, QKeyEvent& event);
  void PressButton(Control& control);
  void ReleaseButton(Control& control, bool click);
  bool JumpGroup();
  const Control* FocusControl() const;
  void Run(const std::function<void()>& handler);

  Form& form_;
  QWidget& window_;
  const FormWidgets& widgets_;
  ErrorSink on_error_;

  bool replaying_key_ = false;
  const Control* pressed_ = nullptr;  // left button down on it, a click may follow
  Control* key_held_ = nullptr;       // Space held down on this push button
  Qt::MouseButtons held_ = Qt::NoButton;
  QPoint last_press_global_;
  QPoint last_press_in_window_;
  bool move_pending_ = false;  // a drag asked for, the pointer not moved yet
  bool moving_ = false;        // following the pointer ourselves, see BeginMove
  QPoint move_pointer_origin_;
  QPoint move_window_origin_;
};

}  // namespace tavrel::platform::qt
