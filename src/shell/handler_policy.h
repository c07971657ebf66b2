#pragma once

#include <exception>
#include <utility>

#include "platform/form.h"
#include "shell/error_report.h"

// What an event handler of the program does with an error that escapes it.
// Every handler attached to a control, a timer or the browser states one of
// the two, as the system defines it for that handler.
namespace tavrel::shell {

// Shown by the application's general error report; the program goes on with
// the next event. Only std::exception is caught, so a process exit of a test
// double passes through.
template <typename F>
void RunReported(ErrorReport& report, F&& handler) {
  try {
    std::forward<F>(handler)();
  } catch (const std::exception& error) {
    report.Show(error);
  }
}

// Every handler set now on the form and on its controls reports what
// escapes it: a window whose part is built outside the shell (the settings
// dialog), which knows no report of its own.
void ReportErrorsOf(platform::Form& form, ErrorReport& report);

// Dropped without a word (the skin buttons).
template <typename F>
void RunDropped(F&& handler) {
  try {
    std::forward<F>(handler)();
  } catch (const std::exception&) {
  }
}

}  // namespace tavrel::shell
