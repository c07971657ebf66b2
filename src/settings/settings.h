#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "favourites/fav_store.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "settings/settings_service.h"
#include "skin/skin_state.h"

namespace tavrel::settings {

// The settings dialog: text size and style. Apply copies the chosen style
// sheet over data\style.css, records both choices in save.cfg and in the
// favourites header, and shows the current page again.
class Tsett final : public SettingsService {
 public:
  struct Deps {
    platform::MessageBoxes& boxes;
    platform::ModalDialogs& dialogs;
    const std::string& app_dir;     // the application folder, as the platform gives it
    const skin::SkinState& skin;    // TextStyles and the skin pictures
    favourites::TFavFile& store;    // header bytes 4 and 5 take the style
    std::int32_t& font_size_index;  // FontSizeIndex
    std::int32_t& text_style_index; // TextStyleIndex
    const std::string& doc_path;    // CurDoc.doc_path
    std::function<void(const std::string& name)> show_page;
  };
  explicit Tsett(Deps deps);
  Tsett(const Tsett&) = delete;
  Tsett& operator=(const Tsett&) = delete;

  platform::Form& form() { return form_; }

  // Rebuilds the lists and selections, then shows the dialog modally.
  void ShowSettings() override;

  void FormShow();
  void Image1Click();  // Apply
  void Image3Click();  // Close
  void Image2MouseDown();  // drag

 private:
  void KeyPress(char& key);

  Deps d_;
  platform::Form form_;
  platform::Control& bg_;
  platform::Control& fontsize_;
  platform::Control& textstyle_;
};

}  // namespace tavrel::settings
