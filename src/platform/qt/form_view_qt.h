#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/form.h"
#include "platform/qt/error_sink_qt.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace tavrel::platform::qt {

class PixmapCache;
class QtBrowser;
class QtMediaPlayer;

// The on-screen view of one form: a frameless top-level widget with one child
// widget per control, stacked in creation order. It mirrors the model and
// feeds the user's input back into it; every decision stays in the model.
class QtFormView final : public QObject, public FormView {
 public:
  // owner: the window of the form's owner, already attached; nullptr for none.
  QtFormView(Form& form, PixmapCache& pixmaps, ErrorSink on_error, QWidget* owner = nullptr);
  ~QtFormView() override;
  QtFormView(const QtFormView&) = delete;
  QtFormView& operator=(const QtFormView&) = delete;

  const Form& form() const { return form_; }
  // The form is gone; a new one may be made at its address.
  bool form_gone() const { return form_gone_; }
  QWidget* window() const { return window_.get(); }
  QWidget* WidgetFor(const Control& control) const;
  QtBrowser* BrowserFor(const Control& control) const;
  // Made on first use: most panels never play anything.
  QtMediaPlayer* MediaPlayerFor(const Control& control);

  void FormChanged(Form& form) override;
  void ControlAdded(Form& form, Control& control) override;
  void ControlChanged(Form& form, Control& control) override;
  void Minimize(Form& form) override;
  void StartSystemMove(Form& form) override;
  void Closed(Form& form) override;
  void FocusControl(Form& form, Control& control) override;
  void TabOrderChanged(Form& form) override;
  void FormDestroyed(Form& form) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateWidget(Control& control);
  void SyncForm();
  bool HoldFirstShow();
  void FirstShowReady();
  void SyncControl(Control& control);
  void PushGeometry();
  void RaiseOwnedWindows();
  void MakeNativeWindow();
  void ReshowOwnedWindows();
  void WindowGeometryChanged();
  bool WindowEvent(QEvent& event);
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
  // Keys, the mouse's back and forward buttons and Ctrl+wheel anywhere in
  // the window, seen before the widget they go to.
  bool WindowKeyEvent(QObject* receiver, QEvent& event);
  const Control* FocusControl() const;
  void UserEditedText(Control& control, const QString& text);
  void UserSelected(Control& control, int index);
  void Run(const std::function<void()>& handler);

  Form& form_;
  PixmapCache& pixmaps_;
  ErrorSink on_error_;
  std::unique_ptr<QWidget> window_;
  std::unordered_map<const Control*, QWidget*> widgets_;
  std::unordered_map<const QObject*, Control*> controls_;
  std::unordered_map<const Control*, std::unique_ptr<QtBrowser>> browsers_;
  std::unordered_map<const Control*, std::unique_ptr<QtMediaPlayer>> players_;
  std::unique_ptr<QObject> key_watch_;

  int syncing_ = 0;  // model -> view in progress: widget signals are not the user's
  bool dying_ = false;
  bool form_gone_ = false;
  bool shown_once_ = false;
  // The window's first appearance waits for the first page its web views
  // were sent to, see SyncForm.
  enum class FirstShow { kNotYet, kWaiting, kDone };
  FirstShow first_show_ = FirstShow::kNotYet;
  const Control* editing_ = nullptr;
  bool replaying_key_ = false;

  QRect last_seen_;  // the window's geometry as last pushed or reported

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
