#pragma once

// The application shell and main window.
#include "shell/application.h"
#include "shell/error_report.h"
#include "shell/main_window.h"
#include "shell/ports.h"
#include "shell/services.h"
#include "shell/skin_buttons.h"
