#pragma once

#include "platform/browser.h"
#include "platform/form.h"
#include "platform/media_player.h"

namespace tavrel::platform {

/// The windowing of the platform.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  /// Gives the form a view on screen that mirrors it from now on.
  virtual void Attach(Form& form) = 0;
  /// The desktop work area (the screen less task bars), in screen pixels.
  virtual Rect WorkArea() = 0;
  /// The web view of an attached form's WebView control; nullptr for any
  /// other control.
  virtual Browser* BrowserFor(Control& web_view) = 0;
  /// The media player of an attached form's Panel control; nullptr for any
  /// other control.
  virtual MediaPlayer* MediaPlayerFor(Control& panel) = 0;
  /// Shows the busy cursor over all windows of the program, or takes it off
  /// again; a long operation on the user-interface thread says so with it.
  virtual void SetBusyCursor(bool busy) = 0;
};

}  // namespace tavrel::platform
