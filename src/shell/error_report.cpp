#include "shell/error_report.h"

#include <new>
#include <string>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/message_text.h"

namespace tavrel::shell {

// The learner reads Russian. The core's own errors carry Russian text; what
// else escapes (the standard library's English) gets a Russian frame.
std::string ReportText(const std::exception& error) {
  if (dynamic_cast<const base::Error*>(&error) != nullptr) return error.what();
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return base::W("Недостаточно памяти для этого действия");
  }
  return base::W("Внутренняя ошибка программы: ") + base::CutForMessage(error.what());
}

void ErrorReport::Show(const std::exception& error) {
  boxes_.Show(platform::Icon::Error, platform::Buttons::Ok, ReportText(error));
}

}  // namespace tavrel::shell
