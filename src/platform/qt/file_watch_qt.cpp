#include "platform/qt/file_watch_qt.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "base/folder_scan.h"
#include "base/path.h"

namespace tavrel::platform::qt {
namespace {

constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                                        IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

}  // namespace

InotifyCourseWatch::InotifyCourseWatch(const std::string& course, FileChanged on_change)
    : course_(course), on_change_(std::move(on_change)) {
  if (!course_.empty() && course_.back() != '/') course_ += '/';
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    std::fprintf(stderr, "tavrel: the course cannot be watched: %s\n", std::strerror(errno));
    return;
  }
  Add(course_, "", false);
  const std::string data = base::NativePath(course_ + "data");
  if (base::TargetKind(data) == base::EntryKind::Folder) {
    // The data folder's own name, whatever its letter case.
    const std::string name = data.substr(data.find_last_of('/') + 1);
    Add(data, name + "/", true);
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Read(); });
}

InotifyCourseWatch::~InotifyCourseWatch() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void InotifyCourseWatch::Add(const std::string& native, const std::string& relative, bool deep) {
  if (folders_.size() >= kMaxFolders) {
    if (!std::exchange(told_full_, true)) {
      std::fprintf(stderr, "tavrel: more than %zu folders in the course; changes in the rest are not seen\n",
                   kMaxFolders);
    }
    return;
  }
  const int wd = ::inotify_add_watch(fd_, native.c_str(), kFolderEvents);
  if (wd < 0) return;
  folders_[wd] = relative;
  if (!deep) return;
  std::vector<base::RawEntry> entries;
  if (!base::ReadFolder(native, entries)) return;
  for (const base::RawEntry& e : entries) {
    // ReadFolder tells a link as a Link: it is never entered.
    if (e.kind == base::EntryKind::Folder) Add(native + "/" + e.native_name, relative + e.native_name + "/", true);
  }
}

void InotifyCourseWatch::Read() {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) return;  // EAGAIN: all read
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        on_change_("data/");
        continue;
      }
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end()) continue;
      if (event->mask & IN_IGNORED) {
        folders_.erase(folder);
        continue;
      }
      if (event->len == 0) continue;
      const std::string name = event->name;
      const std::string relative = folder->second + name;
      // A folder made under data\ (a copy of pictures, say) is watched too.
      if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && (event->mask & IN_ISDIR) && !folder->second.empty()) {
        Add(course_ + relative, relative + "/", true);
      }
      on_change_(relative);
    }
  }
}

}  // namespace tavrel::platform::qt
