#pragma once

#include <string>
#include <vector>

namespace tavrel::platform {

/// Starts external programs, detached: the program never waits for them and
/// they outlive it.
class Launcher {
 public:
  virtual ~Launcher() = default;
  /// Starts program with the arguments in the working folder, with no shell.
  /// @param program native file name; a bare name is looked up in working_dir
  /// @return false when it could not be started (the caller ignores it)
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& working_dir) = 0;
};

}  // namespace tavrel::platform
