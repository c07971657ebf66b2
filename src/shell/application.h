#pragma once

#include <optional>

#include "favourites/bindings.h"
#include "pages/parse.h"
#include "platform/platform.h"
#include "platform/volume_mixer.h"
#include "search/search_mod.h"
#include "settings/settings.h"
#include "shell/counted_boxes.h"
#include "shell/error_report.h"
#include "shell/main_window.h"
#include "shell/media.h"
#include "shell/services.h"
#include "skin/startup_window.h"

namespace tavrel::shell {

// The program: its five windows, created in this order and living to the end.
class Application final {
 public:
  // What the program needs beyond the platform.
  struct Outside {
    platform::VolumeMixer& volume;
  };
  // The program: the search, the favourites, the settings dialog and the
  // media are its own.
  Application(platform::Platform& platform, Outside outside, platform::PictureRef built_in_splash);
  // Every service given from outside (tests of the start-up sequence); the
  // program's own media stays idle, without a sound device.
  Application(platform::Platform& platform, Services services, platform::PictureRef built_in_splash);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Attaches the windows to the platform and queues the first act of the
  // event loop: showing the main window. Closing the main window ends the loop.
  void Start();

  TForm1& main_window() { return form1_; }
  skin::TForm2& startup_window() { return form2_; }
  settings::Tsett& settings_dialog() { return sett_; }
  search::TForm3& search() { return form3_; }
  ErrorReport& error_report() { return report_; }
  Media& media() { return media_; }

  // Gives a skin button's control the handlers every button has.
  void AttachSkinButton(platform::Control& button);

  // A message box or the settings dialog waits for the learner: what runs
  // meanwhile runs inside it.
  bool InModal() { return boxes_.open() > 0 || sett_.form().visible(); }

 private:
  Application(platform::Platform& platform, std::optional<Services> services, platform::VolumeMixer& volume,
              platform::PictureRef built_in_splash);

  CountedMessageBoxes boxes_;
  platform::Platform platform_;  // the platform given, with boxes_ for its boxes
  ErrorReport report_;
  TForm1 form1_;
  Media media_;
  skin::TForm2 form2_;
  search::TForm3 form3_;
  settings::Tsett sett_;
  pages::TForm4 form4_;
  favourites::Favourites favourites_;
};

}  // namespace tavrel::shell
