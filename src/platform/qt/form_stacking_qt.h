#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace tavrel::platform::qt {

class FormWidgets;

// How one form's top-level window comes on screen among the program's: an
// owned window above its owner, with a window manager and without; the
// native window made before it is needed; the first showing held for the
// first page.
class FormStacking final : public QObject {
 public:
  // owner: the window of the form's owner, already attached; nullptr for
  // none. show_again: a first showing held for a page may go on now.
  FormStacking(QWidget& window, QWidget* owner, FormWidgets& widgets, std::function<void()> show_again);
  FormStacking(const FormStacking&) = delete;
  FormStacking& operator=(const FormStacking&) = delete;

  // Shows the hidden window, unless its first showing waits for a page;
  // show_again comes once it need wait no longer.
  void Show();
  // For a window without an owner: its owned windows go above it, and a
  // message box above them all.
  void RaiseOwnedWindows();
  // The native window of the hidden window, made now rather than when shown.
  void MakeNativeWindow();

 private:
  bool HoldFirstShow();
  void FirstShowReady();
  void ReshowOwnedWindows();

  QWidget& window_;
  FormWidgets& widgets_;
  std::function<void()> show_again_;
  // The window's first appearance waits for the first page its web views
  // were sent to, see HoldFirstShow.
  enum class FirstShow { kNotYet, kWaiting, kDone };
  FirstShow first_show_ = FirstShow::kNotYet;
};

}  // namespace tavrel::platform::qt
