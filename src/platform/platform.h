#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/instance_marker.h"
#include "platform/launcher.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/picture.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/timer.h"
#include "platform/user_settings.h"
#include "platform/window_system.h"

namespace tavrel::platform {

/// Every platform service the core uses, handed to the windows' constructors.
/// The real one is built from the Qt layer in the program entry; tests build
/// one from fakes.
struct Platform {
  MessageBoxes& boxes;
  Process& process;
  EventLoop& loop;
  Timers& timers;
  Registry& registry;
  InstanceMarker& marker;
  ImageDecoder& images;
  WindowSystem& windows;
  Launcher& launcher;
  Clock& clock;
  ModalDialogs& dialogs;
  UserSettings& user_settings;
  /// The application folder as the system spells it, ending with a separator;
  /// names below it are Windows-1251.
  std::string app_dir;
};

}  // namespace tavrel::platform
