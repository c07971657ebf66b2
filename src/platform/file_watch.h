#pragma once

#include <functional>
#include <string>

namespace tavrel::platform {

// Called with a changed file's path relative to the watched course folder,
// "/" between its parts, in the system's own bytes; "data/" alone when the
// system lost track of what changed under data\.
using FileChanged = std::function<void(const std::string& relative_path)>;

/// Watches a course folder for the author: its own files and the folders of
/// data\ (a watch for each folder, never for each file), without following
/// links. Watching ends with the object.
class CourseWatch {
 public:
  virtual ~CourseWatch() = default;
  virtual std::size_t WatchedFolders() const = 0;
};

}  // namespace tavrel::platform
