#include "shell/error_report.h"

namespace tavrel::shell {

void ErrorReport::Show(const std::exception& error) {
  boxes_.Show(platform::Icon::Error, platform::Buttons::Ok, error.what());
}

}  // namespace tavrel::shell
