#pragma once

#include <exception>
#include <functional>

namespace tavrel::platform::qt {

// Where an exception thrown by a core handler goes: the program's general
// error report. Without one it is written to the standard error.
using ErrorSink = std::function<void(std::exception_ptr)>;

// Core handlers run inside Qt's event dispatch, which must not be unwound by
// an exception (Qt is not exception safe): stop it here and hand it on.
void RunGuarded(const ErrorSink& sink, const std::function<void()>& handler) noexcept;

}  // namespace tavrel::platform::qt
