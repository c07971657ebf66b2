#pragma once

namespace tavrel::settings {

// What the main window asks of the settings dialog.
class SettingsService {
 public:
  virtual ~SettingsService() = default;
  // The settings dialog, modal.
  virtual void ShowSettings() = 0;
};

}  // namespace tavrel::settings
