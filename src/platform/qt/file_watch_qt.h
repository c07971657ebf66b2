#pragma once

#include <QSocketNotifier>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/file_watch.h"

namespace tavrel::platform::qt {

// The course watch on inotify, read on the user-interface thread. The course
// folder itself (settings.cfg, skin.dll) and every real folder of data\, also
// those made later, up to kMaxFolders; a symbolic link is never entered.
class InotifyCourseWatch final : public CourseWatch {
 public:
  static constexpr std::size_t kMaxFolders = 2048;

  // `course` is the course folder as the platform gives it, ending in "/".
  InotifyCourseWatch(const std::string& course, FileChanged on_change);
  ~InotifyCourseWatch() override;
  InotifyCourseWatch(const InotifyCourseWatch&) = delete;
  InotifyCourseWatch& operator=(const InotifyCourseWatch&) = delete;

  std::size_t WatchedFolders() const override { return folders_.size(); }

 private:
  // The folder and, where `deep`, the real folders under it.
  void Add(const std::string& native, const std::string& relative, bool deep);
  void Read();

  int fd_ = -1;
  std::string course_;
  FileChanged on_change_;
  std::map<int, std::string> folders_;  // watch -> relative path with "/" ("" for the course)
  std::unique_ptr<QSocketNotifier> notifier_;
  bool told_full_ = false;
};

}  // namespace tavrel::platform::qt
