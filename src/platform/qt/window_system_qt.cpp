#include "platform/qt/window_system_qt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineView>
#include <QWidget>

#include "platform/qt/browser_qt.h"
#include "platform/qt/form_view_qt.h"
#include "platform/qt/media_player_qt.h"

namespace tavrel::platform::qt {

QtWindowSystem::QtWindowSystem(ErrorSink on_error) : on_error_(std::move(on_error)) {}

QtWindowSystem::~QtWindowSystem() = default;

void QtWindowSystem::Attach(Form& form) {
  if (ViewOf(form)) return;
  QWidget* owner = form.owner() ? WindowFor(*form.owner()) : nullptr;
  views_.push_back(std::make_unique<QtFormView>(form, pixmaps_, on_error_, owner));
}

Rect QtWindowSystem::WorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect area = screen->availableGeometry();
  return {area.x(), area.y(), area.width(), area.height()};
}

QWidget* QtWindowSystem::WindowFor(const Form& form) const {
  const QtFormView* view = ViewOf(form);
  return view ? view->window() : nullptr;
}

QWidget* QtWindowSystem::WidgetFor(const Control& control) const {
  const QtFormView* view = ViewOf(control.form());
  return view ? view->WidgetFor(control) : nullptr;
}

Browser* QtWindowSystem::BrowserFor(Control& web_view) {
  const QtFormView* view = ViewOf(web_view.form());
  return view ? view->BrowserFor(web_view) : nullptr;
}

MediaPlayer* QtWindowSystem::MediaPlayerFor(Control& panel) {
  QtFormView* view = ViewOf(panel.form());
  return view ? view->MediaPlayerFor(panel) : nullptr;
}

QtMediaPlayer* QtWindowSystem::PlayerOf(const Control& panel) const {
  QtFormView* view = ViewOf(panel.form());
  return view ? view->MediaPlayerFor(panel) : nullptr;
}

void QtWindowSystem::SetBusyCursor(bool busy) {
  // Override cursors stack; the flag keeps one of ours on the stack at most.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

bool QtWindowSystem::BusyCursorShown() { return QGuiApplication::overrideCursor() != nullptr; }

QWebEngineView* QtWindowSystem::WebViewFor(const Control& control) const {
  return qobject_cast<QWebEngineView*>(WidgetFor(control));
}

QtFormView* QtWindowSystem::ViewOf(const Form& form) const {
  for (const auto& view : views_) {
    if (&view->form() == &form && !view->form_gone()) return view.get();
  }
  return nullptr;
}

}  // namespace tavrel::platform::qt
