#pragma once

#include <array>
#include <string>

#include "platform/browser.h"
#include "platform/user_settings.h"

namespace tavrel::shell {

// The zoom of the shown pages, on top of the text size and style the course
// defines: steps from 50 % to 300 %, kept for each course among the learner's
// own settings and taken up again at the next start.
class PageZoom final {
 public:
  struct Deps {
    platform::UserSettings& settings;
    const std::string& course;  // the application folder: one zoom per course
  };
  static constexpr std::array<int, 13> kSteps = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

  explicit PageZoom(Deps deps) : d_(deps) {}

  // Takes up the stored zoom and applies it to the browser from now on.
  void SetBrowser(platform::Browser* browser);

  void In();
  void Out();
  void Reset();
  int percent() const { return percent_; }

 private:
  void Set(int percent);

  Deps d_;
  platform::Browser* browser_ = nullptr;
  int percent_ = 100;
};

}  // namespace tavrel::shell
