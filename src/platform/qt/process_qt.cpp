#include "platform/qt/process_qt.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tavrel::platform::qt {

void QtProcess::Exit(int code) {
  // The process ends inside an event handler: running destructors or the
  // event loop from there would tear down Qt under its own feet.
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace tavrel::platform::qt
