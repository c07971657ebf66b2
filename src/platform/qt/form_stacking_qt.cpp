#include "platform/qt/form_stacking_qt.h"

#include <QApplication>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/qt/browser_qt.h"
#include "platform/qt/form_widgets_qt.h"

namespace tavrel::platform::qt {

namespace {

constexpr const char* kOwnerProperty = "tavrel_owner";
constexpr int kFirstShowHoldMs = 100;

}  // namespace

FormStacking::FormStacking(QWidget& window, QWidget* owner, FormWidgets& widgets, std::function<void()> show_again)
    : window_(window), widgets_(widgets), show_again_(std::move(show_again)) {
  // An owned window is a tool window: X gives such a window, shown while its
  // owner has no native window yet, as transient for the whole program, and
  // the window manager keeps it above the program's windows only. A transient
  // for the owner's native window would not do: the main window's is made
  // anew when the web view's first page needs an OpenGL surface, and the
  // relation would name a window that is gone. Not a QObject child of the
  // owner either, whose view may be deleted first.
  window_.setWindowFlags((owner ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint);
  if (owner) window_.setProperty(kOwnerProperty, QVariant::fromValue(static_cast<QObject*>(owner)));
}

void FormStacking::Show() {
  if (HoldFirstShow()) return;
  window_.show();
  ReshowOwnedWindows();
}

// Showing a window with a web view is a good share of the first page's
// time on this thread (its first frames), and the engine's own steps of a
// navigation wait for the thread meanwhile. A page that is on its way lets
// the window wait until the engine has taken the document in: from there
// the page loads in its own process while the window is shown.
bool FormStacking::HoldFirstShow() {
  if (first_show_ == FirstShow::kDone) return false;
  if (first_show_ == FirstShow::kWaiting) return true;
  for (const auto& [control, browser] : widgets_.browsers()) {
    // Before the warm-up the view has no size for the page yet.
    if (!browser->Committing() || !browser->WarmedUp()) continue;
    first_show_ = FirstShow::kWaiting;
    browser->on_committed = [this] { FirstShowReady(); };
    // The page is on screen as far as it can tell: its scripts see the
    // document visible, as they would in a window already shown.
    if (QWidget* view = widgets_.WidgetFor(*control); view && view->isVisibleTo(&window_)) {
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

void FormStacking::FirstShowReady() {
  if (first_show_ != FirstShow::kWaiting) return;
  first_show_ = FirstShow::kDone;
  for (const auto& [control, browser] : widgets_.browsers()) browser->on_committed = nullptr;
  if (show_again_) show_again_();
  // Hidden again meanwhile: so are its pages.
  if (!window_.isVisible()) {
    for (const auto& [control, browser] : widgets_.browsers()) browser->SetPageVisible(false);
  }
}

// Without a window manager (as under Xvfb) nothing keeps the transient
// relation, so the owner shown later would cover the splash: raise the owned
// windows ourselves, and then a message box, which must stay above them all.
void FormStacking::RaiseOwnedWindows() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->property(kOwnerProperty).value<QObject*>() == &window_) {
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
void FormStacking::MakeNativeWindow() {
  if (window_.isVisible()) return;
  window_.winId();
  ReshowOwnedWindows();
}

// An owned window shown before its owner was given the transient relation
// to a native window of the owner that showing it has made anew (see the
// constructor); shown again, it names the owner's window on screen now.
void FormStacking::ReshowOwnedWindows() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // A modal window (a dialog shown over the start-up) would end its loop.
    if (!top->isVisible() || top->isModal() || top->property(kOwnerProperty).value<QObject*>() != &window_)
      continue;
    if (top->windowHandle() && top->windowHandle()->transientParent() == window_.windowHandle()) {
      continue;
    }
    top->hide();
    top->winId();
    top->windowHandle()->setTransientParent(window_.windowHandle());
    top->show();
  }
}

}  // namespace tavrel::platform::qt
