#pragma once

// Configuration and skin: settings.cfg, skin.dll, the main window's layout,
// the skin buttons, the pattern files and the start-up window.
#include "pages/patterns.h"
#include "skin/config_file.h"
#include "skin/configuration.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"
#include "skin/skin_library.h"
#include "skin/skin_state.h"
#include "skin/startup_window.h"
