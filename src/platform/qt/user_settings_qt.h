#pragma once

#include "platform/user_settings.h"

namespace tavrel::platform::qt {

// QSettings in the user's configuration folder ($XDG_CONFIG_HOME/Tavrel/tavrel.ini,
// ~/.config/Tavrel by default). Keys may hold any bytes: they are stored
// percent-encoded, so a folder's "/" makes no group of its own.
class QtUserSettings final : public UserSettings {
 public:
  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
};

}  // namespace tavrel::platform::qt
