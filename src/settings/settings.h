#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file.h"
#include "favourites/fav_store.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "settings/settings_service.h"
#include "skin/skin_state.h"

namespace tavrel::settings {

// The style sheet a choice stands for, relative to data\: the large sheet of
// style `text_style` for size 1, its normal sheet for any other size; nothing
// for a style outside the list.
std::optional<std::string> StyleSheetFor(const std::vector<skin::TDovSkin>& styles, std::int32_t font_size,
                                         std::int32_t text_style);

// Apply replaces data\style.css first and save.cfg last, so save.cfg holds
// the last choice that was made whole. Run at start-up once save.cfg is
// read: after a crash between the two writes, style.css holds another of the
// course's sheets than the one save.cfg names, which is then copied over it
// again; the learner finds the choice before the interrupted Apply in both.
// A style.css that is none of the course's sheets (the publisher's own) is
// left as it is, and so is everything when a file cannot be read or copied.
void MatchStyleSheetToSaveCfg(const std::string& app_dir, const std::vector<skin::TDovSkin>& styles,
                              std::int32_t font_size, std::int32_t text_style);

// The settings dialog: text size and style. Apply copies the chosen style
// sheet over data\style.css, records both choices in save.cfg and in the
// favourites header, and shows the current page again.
class Tsett final : public SettingsService {
 public:
  struct Deps {
    platform::MessageBoxes& boxes;
    platform::ModalDialogs& dialogs;
    const std::string& app_dir;      // the application folder, as the platform gives it
    const skin::SkinState& skin;     // TextStyles and the skin pictures
    favourites::TFavFile& store;     // header bytes 4 and 5 take the style
    std::int32_t& font_size_index;   // FontSizeIndex
    std::int32_t& text_style_index;  // TextStyleIndex
    const std::string& doc_path;     // CurDoc.doc_path
    std::function<void(const std::string& name)> show_page;
  };
  explicit Tsett(Deps deps);
  // The same with the system calls of its save.cfg write given (a test's
  // failing disk).
  Tsett(Deps deps, base::WriteCalls& calls);
  Tsett(const Tsett&) = delete;
  Tsett& operator=(const Tsett&) = delete;

  platform::Form& form() { return form_; }

  // Rebuilds the lists and selections, then shows the dialog modally.
  void ShowSettings() override;

  void FormShow();
  void Image1Click();      // Apply
  void Image3Click();      // Close
  void Image2MouseDown();  // drag

 private:
  void KeyPress(char& key);

  Deps d_;
  base::WriteCalls own_calls_;
  base::WriteCalls& calls_;
  platform::Form form_;
  platform::Control& bg_;
  platform::Control& fontsize_;
  platform::Control& textstyle_;
};

}  // namespace tavrel::settings
