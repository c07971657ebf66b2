#pragma once

#include <string>

#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "platform/process.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

// The main window of the course in app_dir as the start-up lays it out,
// without the splash, the browser check or the favourites: the design, the
// skin pictures, then the configuration and the layout pass, so that what the
// author's tools draw is the window the program shows. False when
// settings.cfg is missing or holds no line; a line that ends the start-up
// throws as it does there.
bool LayOutMainWindow(const std::string& app_dir, platform::ImageDecoder& decoder, platform::MessageBoxes& boxes,
                      platform::Process& process, platform::Form& form, SkinState& state);

}  // namespace tavrel::skin
