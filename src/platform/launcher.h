#pragma once

#include <string>
#include <vector>

namespace tavrel::platform {

/// A program of a course to start, in native names.
struct Launch {
  std::string program;  ///< an absolute file name inside the course folder
  std::vector<std::string> arguments;
  std::string working_dir;  ///< an absolute folder
  std::string course;       ///< the course folder
  /// Inside the sandbox: the program sees the course folder (read and
  /// write), the system's folders (read only), the display and the sound
  /// server, and nothing else of the machine; no network. Otherwise it runs
  /// with all the learner's rights.
  bool contained = true;
  friend bool operator==(const Launch&, const Launch&) = default;
};

/// Starts the programs of a course. The program never waits for them.
class Launcher {
 public:
  virtual ~Launcher() = default;
  /// Whether programs can be started contained on this machine. Found out by
  /// really starting the sandbox, once, at the first call.
  virtual bool CanContain() = 0;
  /// Starts the program with the arguments in the working folder, with no
  /// shell. A contained program ends when the shell ends.
  /// @return false when it could not be started (the caller ignores it)
  virtual bool Start(const Launch& launch) = 0;
};

}  // namespace tavrel::platform
