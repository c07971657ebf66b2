#pragma once

#include <cstdint>
#include <vector>

#include "platform/form.h"
#include "platform/timer.h"
#include "platform/window_system.h"
#include "shell/error_report.h"

namespace tavrel::shell {

// The frame the skin draws: drag by the title strip, maximise over the work
// area and restore, minimise, close, and the resize grip.
class WindowFrame final {
 public:
  struct Deps {
    platform::Form& main_form;
    platform::WindowSystem& windows;
    platform::Timer& timer1;  // the 10 ms resize throttle
    std::uint8_t& window_normal;
    std::uint16_t (&restore_bounds)[4];
    std::int32_t& resizing;
    ErrorReport& report;
  };
  explicit WindowFrame(Deps deps) : d_(deps) {}

  // The keyboard's way through the main window: the page, the skin buttons
  // in the order of their lines, the search box, then the header's icons.
  static std::vector<platform::Control*> TabOrder(platform::Form& main_form,
                                                  const std::vector<platform::Control*>& buttons);

  // Attaches the handlers to header, ico_logo, ico_name, ico_min, ico_max,
  // ico_clo and _resizer.
  void Attach();

  void headerMouseDown();
  void ico_maxClick();
  void ico_minClick();
  void ico_cloClick();
  void _resizerMouseDown(int x, int y);
  void _resizerMouseMove(int x, int y);
  void _resizerMouseUp();
  void Timer1Timer();

  // Before the window is first shown: its laid-out size and limits as far
  // as the work area holds them, centred in it.
  void PlaceOnScreen();

  // The maximise icon's name follows WindowNormal.
  void NameMaximizeIcon();

 private:
  Deps d_;
  // Where the grip was grasped: taken off the height of every step so that
  // the grip's corner follows the pointer.
  int grab_y_ = 0;
};

}  // namespace tavrel::shell
