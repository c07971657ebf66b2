#pragma once

#include <memory>
#include <vector>

#include "platform/qt/error_sink_qt.h"
#include "platform/qt/pixmap_cache_qt.h"
#include "platform/window_system.h"

class QWebEngineView;
class QWidget;

namespace tavrel::platform::qt {

class QtFormView;
class QtMediaPlayer;

// Attached forms must not change once the window system is gone; it may go
// before or after them.
class QtWindowSystem final : public WindowSystem {
 public:
  explicit QtWindowSystem(ErrorSink on_error = {});
  ~QtWindowSystem() override;
  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  void Attach(Form& form) override;
  Rect WorkArea() override;
  Browser* BrowserFor(Control& web_view) override;
  MediaPlayer* MediaPlayerFor(Control& panel) override;
  void SetBusyCursor(bool busy) override;
  // Whether any override cursor is shown now (for tests).
  static bool BusyCursorShown();

  // The widgets that show a form and its controls; nullptr for one not attached.
  QWidget* WindowFor(const Form& form) const;
  QWidget* WidgetFor(const Control& control) const;
  QWebEngineView* WebViewFor(const Control& control) const;
  // The player of a panel that has one; nullptr otherwise.
  QtMediaPlayer* PlayerOf(const Control& panel) const;

 private:
  QtFormView* ViewOf(const Form& form) const;

  ErrorSink on_error_;
  PixmapCache pixmaps_;
  std::vector<std::unique_ptr<QtFormView>> views_;
  bool busy_ = false;
};

}  // namespace tavrel::platform::qt
