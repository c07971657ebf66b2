#pragma once

#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "platform/process.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

// For a window laid out where nobody sees it: each box the configuration
// would show is kept as its text and answered as closed, so that every
// handler goes on.
class RecordingBoxes final : public platform::MessageBoxes {
 public:
  platform::Answer Show(platform::Icon, platform::Buttons, const std::string& text) override {
    texts.push_back(text);
    return platform::Answer::Closed;
  }
  std::vector<std::string> texts;
};

// Boxes answer "closed", so nothing asks to end the process; should
// anything, it goes on.
class NoExit final : public platform::Process {
 public:
  void Exit(int) override {}
};

// The main window of the course in app_dir as the start-up lays it out,
// without the splash, the browser check or the favourites: the design, the
// skin pictures, then the configuration and the layout pass, so that what the
// author's tools draw is the window the program shows. False when
// settings.cfg is missing or holds no line; a line that ends the start-up
// throws as it does there.
bool LayOutMainWindow(const std::string& app_dir, platform::ImageDecoder& decoder, platform::MessageBoxes& boxes,
                      platform::Process& process, platform::Form& form, SkinState& state);

}  // namespace tavrel::skin
