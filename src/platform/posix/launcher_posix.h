#pragma once

#include <optional>
#include <string>

#include "platform/launcher.h"

namespace tavrel::platform {

// Starts a course's programs without a shell, reading from /dev/null. A
// Windows executable (a file that begins with "MZ") is started through wine,
// and not at all where there is none; any other file must be executable.
//
// Contained, the program runs in the sandbox (sandbox_posix.h) under bwrap,
// a child of ours that a thread of ours waits for, so that it leaves no
// zombie; bwrap ends it when the shell ends. Otherwise it runs detached: in
// a session of its own, no child of ours, and outlives the shell.
class PosixLauncher final : public Launcher {
 public:
  // The system programs it uses; "" for one that is not there.
  struct Tools {
    std::string bwrap;
    std::string wine;
    std::string true_program;  // what the sandbox runs to show it starts
  };
  // bwrap, wine and true from the system's own folders, never from PATH.
  static Tools SystemTools();

  PosixLauncher() : PosixLauncher(SystemTools()) {}
  explicit PosixLauncher(Tools tools) : tools_(std::move(tools)) {}

  bool CanContain() override;
  bool Start(const Launch& launch) override;

 private:
  Tools tools_;
  std::optional<bool> can_contain_;
};

}  // namespace tavrel::platform
