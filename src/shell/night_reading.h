#pragma once

#include "platform/browser.h"
#include "platform/user_settings.h"

namespace tavrel::shell {

// Light text on a dark background in the pages: a setting of the learner's,
// one for every course, kept among their own settings and taken up at the
// next start. It leaves the course's style sheets and save.cfg alone.
class NightReading final {
 public:
  struct Deps {
    platform::UserSettings& settings;
  };

  explicit NightReading(Deps deps) : d_(deps) {}

  // Takes up the stored setting and applies it to the browser from now on.
  void SetBrowser(platform::Browser* browser);

  void Toggle();
  bool on() const { return on_; }

 private:
  Deps d_;
  platform::Browser* browser_ = nullptr;
  bool on_ = false;
};

}  // namespace tavrel::shell
