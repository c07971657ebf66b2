#pragma once

#include <functional>
#include <string>

#include "platform/form.h"
#include "platform/platform.h"
#include "skin/main_form_config.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

// The start-up window: the splash picture, and the start-up sequence that
// checks the environment and loads the configuration, skin, favourites and
// pattern files.
class TForm2 final {
 public:
  // built_in_splash: the window design's own picture, shown when the skin
  // has no startup.bmp. load_favourites runs where the sequence loads the
  // favourites store, which belongs to the main window.
  TForm2(platform::Platform& platform, platform::Form& main_form, SkinState& state,
         std::function<void()> load_favourites, platform::PictureRef built_in_splash,
         ButtonAttacher attach_button = {});
  TForm2(const TForm2&) = delete;
  TForm2& operator=(const TForm2&) = delete;

  platform::Form& form() { return form_; }

  // True when the main window may be shown and used. Errors no step catches
  // leave it as exceptions.
  bool StartUp();
  // The sequence's steps after the configuration: the favourites and the
  // pattern files. For a start whose configuration failed, once the
  // configuration has been read anew (tavrel --author).
  void LoadAfterConfiguration();

  void ReadBrowserVersion();
  const std::string& BrowserVersion() const { return browser_version_; }

 private:
  platform::Platform& platform_;
  platform::Form& main_form_;
  SkinState& state_;
  std::function<void()> load_favourites_;
  platform::Form form_;
  platform::Control& image1_;
  std::string app_dir_;
  std::string browser_version_ = "0";
  ButtonAttacher attach_button_;
};

// Where the browser's version is kept.
inline constexpr const char* kBrowserVersionKey = "\\SOFTWARE\\Microsoft\\Internet Explorer\\Version Vector";

}  // namespace tavrel::skin
