#pragma once

#include <exception>
#include <utility>

#include "platform/message_box.h"

namespace tavrel::shell {

// The application's general error report: an error no operation catches ends
// the current handler and is shown in a box titled "Tavrel" with its text;
// the program then goes on with the next event.
class ErrorReport final {
 public:
  explicit ErrorReport(platform::MessageBoxes& boxes) : boxes_(boxes) {}

  void Show(const std::exception& error);

  // Runs a handler and reports what escapes it. Only std::exception is
  // caught, so a process exit of a test double passes through.
  template <typename F>
  void Guard(F&& handler) {
    try {
      std::forward<F>(handler)();
    } catch (const std::exception& error) {
      Show(error);
    }
  }

 private:
  platform::MessageBoxes& boxes_;
};

}  // namespace tavrel::shell
