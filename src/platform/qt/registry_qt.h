#pragma once

#include "platform/registry.h"

namespace tavrel::platform::qt {

// There is no registry: the one key the program reads, the browser version,
// is answered with the version of the embedded web engine's Chromium.
class QtRegistry final : public Registry {
 public:
  std::optional<std::string> ReadLocalMachineString(const std::string& key, const std::string& value) override;
};

}  // namespace tavrel::platform::qt
