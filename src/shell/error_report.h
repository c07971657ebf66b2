#pragma once

#include <exception>
#include <string>

#include "platform/message_box.h"

namespace tavrel::shell {

// The text the report shows for an error (Windows-1251, Russian).
std::string ReportText(const std::exception& error);

// The application's general error report: an error no operation catches ends
// the current handler and is shown in a box titled "Tavrel" with its text;
// the program then goes on with the next event.
class ErrorReport final {
 public:
  explicit ErrorReport(platform::MessageBoxes& boxes) : boxes_(boxes) {}

  void Show(const std::exception& error);

 private:
  platform::MessageBoxes& boxes_;
};

}  // namespace tavrel::shell
