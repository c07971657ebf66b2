#pragma once

#include <optional>
#include <string>

namespace tavrel::platform {

/// The machine's settings store, read only.
class Registry {
 public:
  virtual ~Registry() = default;
  /// Reads a string value under HKEY_LOCAL_MACHINE.
  /// @return nothing when the key cannot be opened; "" when the key exists
  ///         but the value does not.
  /// @throws base::Error when the value exists and is not a string.
  virtual std::optional<std::string> ReadLocalMachineString(const std::string& key, const std::string& value) = 0;
};

}  // namespace tavrel::platform
