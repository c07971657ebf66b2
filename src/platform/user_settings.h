#pragma once

#include <optional>
#include <string>

namespace tavrel::platform {

/// The learner's own settings of the program (the zoom of each course), kept
/// in the user's configuration folder, never in a course folder.
class UserSettings {
 public:
  virtual ~UserSettings() = default;
  /// @param section a plain ASCII name
  /// @param key any bytes (a course folder's name)
  /// @return nothing when the value was never written
  virtual std::optional<std::string> Read(const std::string& section, const std::string& key) = 0;
  virtual void Write(const std::string& section, const std::string& key, const std::string& value) = 0;
};

}  // namespace tavrel::platform
