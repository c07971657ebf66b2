#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "skin/button_definitions.h"
#include "skin/configuration.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

// Applies the configuration's lines to the main window and the shared skin
// state, at once and in file order.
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

  // The layout pass after the last line: fits the header, the frame and the
  // buttons around the browser area and sets the window's minimum size.
  void FinishLayout();

 private:
  platform::Control& Get(const char* name);
  // The steps of the layout pass; hh is the header height.
  void PlaceHeaderIcons();
  platform::Rect PlaceBrowserArea(int hh);
  void PlaceFrame(int hh, const platform::Rect& area);
  void SetMinimumSize(const platform::Rect& area);
  void PlaceButtons(int hh);
  void PlaceSearchBox(int hh);
  // A configuration error box; OK ends the process with exit code 1.
  void ConfigError(const char* utf8_text);

  platform::Form& form_;
  SkinState& state_;
  platform::MessageBoxes& boxes_;
  platform::Process& process_;
  std::string app_dir_;
  ButtonAttacher attach_button_;
};

// The picture a HEADER_ or BACKGROUND_ line loads, as the handlers above
// route it; nothing for a number, a colour or a line of no key.
std::optional<std::string> HeaderPictureName(const std::string& line);
std::optional<std::string> BackgroundPictureName(const std::string& line);

// The words a keyed section's handler tests, in its order: "DATACENTER_",
// "HEADER_", "BACKGROUND_", "SEARCH_", "MAINFORM_" or "START_"; empty for
// any other prefix.
std::vector<std::string_view> SectionKeyWords(std::string_view prefix);
// The word that takes a line of such a section, as its handler finds it in
// the key text (which may run on into the value); nothing when none does and
// the handler ignores the line.
std::optional<std::string_view> SectionKeyWord(std::string_view prefix, const std::string& line);

}  // namespace tavrel::skin
