#include "shell/window_frame.h"

#include "base/cp1251.h"
#include "shell/handler_policy.h"
#include "skin/button_names.h"
#include "skin/window_placement.h"

namespace tavrel::shell {

// The frame's handlers report their errors, as every handler of the main
// window but the skin buttons does.
void WindowFrame::Attach() {
  platform::Form& f = d_.main_form;
  ErrorReport& r = d_.report;
  for (const char* name : {"header", "ico_logo", "ico_name"}) {
    if (platform::Control* c = f.Find(name)) {
      c->on_mouse_down = [this, &r](platform::MouseButton, int, int) {
        RunReported(r, [this] { headerMouseDown(); });
      };
    }
  }
  if (platform::Control* c = f.Find("header")) {
    c->on_double_click = [this, &r] { RunReported(r, [this] { ico_maxClick(); }); };
  }
  if (platform::Control* c = f.Find("ico_max"))
    c->on_click = [this, &r] { RunReported(r, [this] { ico_maxClick(); }); };
  if (platform::Control* c = f.Find("ico_min"))
    c->on_click = [this, &r] { RunReported(r, [this] { ico_minClick(); }); };
  if (platform::Control* c = f.Find("ico_clo"))
    c->on_click = [this, &r] { RunReported(r, [this] { ico_cloClick(); }); };
  // The header reads as the window's title; its icons are buttons.
  if (platform::Control* c = f.Find("header")) c->SetAccessible(f.title(), false);
  if (platform::Control* c = f.Find("ico_min")) c->SetAccessible(base::W("Свернуть"), true);
  if (platform::Control* c = f.Find("ico_clo")) c->SetAccessible(base::W("Закрыть"), true);
  NameMaximizeIcon();
  if (platform::Control* c = f.Find("_resizer")) {
    c->on_mouse_down = [this, &r](platform::MouseButton, int x, int y) {
      RunReported(r, [this, x, y] { _resizerMouseDown(x, y); });
    };
    c->on_mouse_move = [this, &r](int x, int y) { RunReported(r, [this, x, y] { _resizerMouseMove(x, y); }); };
    c->on_mouse_up = [this, &r](platform::MouseButton, int, int) {
      RunReported(r, [this] { _resizerMouseUp(); });
    };
  }
}

std::vector<platform::Control*> WindowFrame::TabOrder(platform::Form& main_form,
                                                      const std::vector<platform::Control*>& buttons) {
  std::vector<platform::Control*> order;
  if (platform::Control* page = main_form.Find("datacenter")) order.push_back(page);
  for (platform::Control* button : buttons) {
    if (button) order.push_back(button);
  }
  for (const char* name : {"searcher", "ico_min", "ico_max", "ico_clo"}) {
    if (platform::Control* c = main_form.Find(name)) order.push_back(c);
  }
  return order;
}

void WindowFrame::headerMouseDown() { d_.main_form.StartSystemMove(); }

void WindowFrame::ico_maxClick() {
  platform::Form& f = d_.main_form;
  const platform::Rect area = d_.windows.WorkArea();
  if (d_.window_normal == 1) {
    // The work area may have shrunk since the start (another screen, a
    // larger task bar): the window must still fit it.
    f.SetLimits(skin::LimitsWithin(area, f.limits()));
    d_.restore_bounds[0] = static_cast<std::uint16_t>(f.left());
    d_.restore_bounds[1] = static_cast<std::uint16_t>(f.top());
    d_.restore_bounds[2] = static_cast<std::uint16_t>(f.width());
    d_.restore_bounds[3] = static_cast<std::uint16_t>(f.height());
    f.SetClientSize(f.width(), area.height);
    f.SetClientSize(area.width, f.height());
    f.SetPosition(area.left, f.top());
    f.SetPosition(f.left(), area.top);
    d_.window_normal = 0;
  } else {
    f.SetClientSize(f.width(), d_.restore_bounds[3]);
    f.SetClientSize(d_.restore_bounds[2], f.height());
    // Saved negative positions read as large values: those go to 0.
    const int left = d_.restore_bounds[0] <= 1000 ? d_.restore_bounds[0] : 0;
    const int top = d_.restore_bounds[1] <= 1000 ? d_.restore_bounds[1] : 0;
    f.SetPosition(left, top);
    d_.window_normal = 1;
  }
  NameMaximizeIcon();
}

void WindowFrame::PlaceOnScreen() {
  platform::Form& f = d_.main_form;
  const platform::Rect area = d_.windows.WorkArea();
  if (area.width <= 0 || area.height <= 0) return;
  const skin::WindowPlacement placement = skin::PlaceInWorkArea(area, f.width(), f.height(), f.limits());
  f.SetLimits(placement.limits);
  f.SetBounds(placement.bounds);
  f.SetCenterOnShow(false);
}

void WindowFrame::NameMaximizeIcon() {
  if (platform::Control* c = d_.main_form.Find("ico_max")) {
    c->SetAccessible(skin::MaximizeIconName(d_.window_normal == 0), true);
  }
}

void WindowFrame::ico_minClick() { d_.main_form.Minimize(); }

void WindowFrame::ico_cloClick() { d_.main_form.Close(); }

void WindowFrame::_resizerMouseDown(int, int y) {
  d_.resizing = 1;
  grab_y_ = y;
  d_.timer1.Start();
}

void WindowFrame::_resizerMouseMove(int x, int y) {
  if (d_.timer1.IsActive() || d_.resizing == 0) return;
  platform::Form& f = d_.main_form;
  f.SetClientSize(f.width() + x, f.height() + y - grab_y_);
  d_.timer1.Start();
}

void WindowFrame::_resizerMouseUp() { d_.resizing = 0; }

void WindowFrame::Timer1Timer() { d_.timer1.Stop(); }

}  // namespace tavrel::shell
