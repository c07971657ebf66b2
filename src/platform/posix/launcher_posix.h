#pragma once

#include "platform/launcher.h"

namespace tavrel::platform {

class PosixLauncher final : public Launcher {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& working_dir) override;
};

}  // namespace tavrel::platform
