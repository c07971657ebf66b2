#pragma once

#include "platform/process.h"

namespace tavrel::platform::qt {

class QtProcess final : public Process {
 public:
  [[noreturn]] void Exit(int code) override;
};

}  // namespace tavrel::platform::qt
