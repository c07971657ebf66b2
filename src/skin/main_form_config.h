#pragma once

#include <functional>
#include <string>

#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "skin/configuration.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

// Applies the configuration's lines to the main window and the shared skin
// state, at once and in file order.
// Gives a new skin button's control the pointer handlers every button shares.
using ButtonAttacher = std::function<void(platform::Control&)>;

class MainFormConfig final : public SectionHandlers {
 public:
  MainFormConfig(platform::Form& main_form, SkinState& state, platform::MessageBoxes& boxes,
                 platform::Process& process, std::string app_dir, ButtonAttacher attach_button = {});

  void BeginConfiguration() override;
  void ApplyButtonLine(const std::string& line) override;
  void ApplyBrowserAreaLine(const std::string& line) override;
  void ApplyHeaderLine(const std::string& line) override;
  void ApplyBackgroundLine(const std::string& line) override;
  void ApplySearchBoxLine(const std::string& line) override;
  void ApplyWindowSizeLine(const std::string& line) override;
  void AddTextStyleLine(const std::string& line) override;
  void ApplyStartLine(const std::string& line) override;

  // The layout pass after the last line.
  void FinishLayout();

 private:
  platform::Control& Get(const char* name);
  // A configuration error box; OK ends the process with exit code 1.
  void ConfigError(const char* utf8_text);

  platform::Form& form_;
  SkinState& state_;
  platform::MessageBoxes& boxes_;
  platform::Process& process_;
  std::string app_dir_;
  ButtonAttacher attach_button_;
};

}  // namespace tavrel::skin
