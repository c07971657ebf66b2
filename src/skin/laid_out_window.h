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
// skin pictures, then the configuration and the layout pass. The author's
// tools draw and click on this same window. False when settings.cfg is
// missing or holds no line; a line that ends the start-up throws as there.
bool LayOutMainWindow(const std::string& app_dir, platform::ImageDecoder& decoder, platform::MessageBoxes& boxes,
                      platform::Process& process, platform::Form& form, SkinState& state);

}  // namespace tavrel::skin
