#include "base/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace tavrel::base {

bool ReadFolder(const std::string& native_folder, std::vector<RawEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(native_folder.empty() ? "." : native_folder.c_str());
  if (dir == nullptr) return false;
  const int dir_fd = dirfd(dir);
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = EntryKind::Other;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      // Some file systems do not fill d_type.
      struct stat st;
      if (fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISDIR(st.st_mode)   ? DT_DIR
               : S_ISLNK(st.st_mode) ? DT_LNK
               : S_ISREG(st.st_mode) ? DT_REG
                                     : DT_FIFO;
      } else {
        kind = EntryKind::Missing;
      }
    }
    switch (type) {
      case DT_REG:
        kind = EntryKind::File;
        break;
      case DT_DIR:
        kind = EntryKind::Folder;
        break;
      case DT_LNK:
        kind = EntryKind::Link;
        break;
      default:
        break;
    }
    entries.push_back({std::string(name), kind});
  }
  closedir(dir);
  return true;
}

EntryKind TargetKind(const std::string& native_path) {
  struct stat st;
  if (::stat(native_path.c_str(), &st) != 0) return EntryKind::Missing;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

ReadOutcome ReadNativeFileSteps(const std::string& native_path, std::string& bytes) {
  // The old content stays until the new size is set, so that growing the
  // buffer to a similar size does not clear it byte by byte first.
  const auto fail = [&bytes](ReadStep step, int err) {
    bytes.clear();
    return ReadOutcome{step, err};
  };
  const int fd = ::open(native_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(ReadStep::Open, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(ReadStep::NotRegular, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadStep::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  // One byte more than the size, so that a file that has grown since the
  // fstat is noticed and read on. A read that brings exactly the size has
  // reached the end, which spares a second call per file.
  const auto size = static_cast<std::size_t>(st.st_size);
  std::size_t capacity = size + 1;
  std::size_t done = 0;
  bytes.resize(capacity);
  for (;;) {
    if (done == capacity) {
      capacity *= 2;
      bytes.resize(capacity);
    }
    const ssize_t n = ::read(fd, bytes.data() + done, capacity - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(ReadStep::Read, err);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    if (done == size && capacity == size + 1) break;
  }
  ::close(fd);
  bytes.resize(done);
  return {};
}

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned hw = std::thread::hardware_concurrency();
  return hw > 0 ? hw : 1;
}

}  // namespace tavrel::base
