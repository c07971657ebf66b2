#pragma once

#include "platform/launcher.h"

namespace tavrel::platform {

// Starts programs detached, without a shell: the program runs in a session
// of its own, is no child of ours (so it leaves no zombie and outlives us)
// and reads from /dev/null. A bare name that is not in the working folder is
// searched on PATH. A Windows executable (a file that begins with "MZ") is
// started through `wine` from PATH, and not at all when there is none; any
// other file must be executable. The result says whether the program was
// started.
class PosixLauncher final : public Launcher {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& working_dir) override;
};

}  // namespace tavrel::platform
