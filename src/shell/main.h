#pragma once

// The application shell and main window.
#include "shell/application.h"
#include "shell/commands.h"
#include "shell/error_report.h"
#include "shell/main_window.h"
