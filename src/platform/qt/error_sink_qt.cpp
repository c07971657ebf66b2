#include "platform/qt/error_sink_qt.h"

#include <cstdio>
#include <stdexcept>

#include "base/cp1251.h"

namespace tavrel::platform::qt {

namespace {

void WriteToStderr(const std::exception_ptr& error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    try {
      std::fprintf(stderr, "tavrel: %s\n", base::ToUtf8(e.what()).c_str());
    } catch (...) {
      std::fputs("tavrel: error\n", stderr);
    }
  } catch (...) {
    std::fputs("tavrel: unknown error\n", stderr);
  }
}

}  // namespace

void RunGuarded(const ErrorSink& sink, const std::function<void()>& handler) noexcept {
  try {
    if (handler) handler();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (!sink) {
      WriteToStderr(error);
      return;
    }
    try {
      sink(error);
    } catch (...) {
      WriteToStderr(std::current_exception());
    }
  }
}

}  // namespace tavrel::platform::qt
