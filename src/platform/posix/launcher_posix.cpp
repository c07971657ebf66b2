#include "platform/posix/launcher_posix.h"

namespace tavrel::platform {

// Starting programs comes with the games' work.
bool PosixLauncher::Start(const std::string&, const std::vector<std::string>&, const std::string&) {
  return false;
}

}  // namespace tavrel::platform
