#include "platform/posix/instance_marker_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrel::platform {

PosixInstanceMarker::~PosixInstanceMarker() { Release(); }

bool PosixInstanceMarker::Acquire(const std::string& path) {
  Release();
  // No O_TRUNC: the file is emptied only once the lock is won, so a second
  // copy never touches the first copy's marker.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void PosixInstanceMarker::Release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tavrel::platform
