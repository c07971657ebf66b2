#include "shell/handler_policy.h"

#include <functional>

namespace tavrel::shell {
namespace {

template <typename... Args>
void Reported(std::function<void(Args...)>& handler, ErrorReport& report) {
  if (!handler) return;
  handler = [&report, inner = std::move(handler)](Args... args) {
    RunReported(report, [&] { inner(std::forward<Args>(args)...); });
  };
}

}  // namespace

void ReportErrorsOf(platform::Form& form, ErrorReport& report) {
  Reported(form.on_show, report);
  Reported(form.on_close, report);
  if (form.on_key_down) {
    form.on_key_down = [&report, inner = std::move(form.on_key_down)](const platform::KeyStroke& key) {
      bool taken = false;
      RunReported(report, [&] { taken = inner(key); });
      return taken;
    };
  }
  for (const auto& control : form.controls()) {
    Reported(control->on_click, report);
    Reported(control->on_double_click, report);
    Reported(control->on_mouse_down, report);
    Reported(control->on_mouse_up, report);
    Reported(control->on_mouse_move, report);
    Reported(control->on_key_press, report);
    Reported(control->on_change, report);
  }
}

}  // namespace tavrel::shell
