#pragma once

#include <string>
#include <vector>

// Runs the built tavrel-tool with exact arguments (no shell in between) and
// collects what it printed.
namespace tavrel::e2e {

struct RunResult {
  int exit_code = -1;  // the exit status, or minus the signal that ended it
  std::string out;
  std::string err;
};

RunResult RunTool(const std::vector<std::string>& args);

// Starts the tool without waiting, its output thrown away; for tests that
// kill it on purpose. The caller reaps it.
int StartTool(const std::vector<std::string>& args);

// tavrel-tool build --watch SRC OUT, as an author leaves it running beside
// the editor, what it prints going to `log`; ended with the object.
class WatchedBuild final {
 public:
  WatchedBuild(const std::string& src, const std::string& out, const std::string& log);
  ~WatchedBuild();
  WatchedBuild(const WatchedBuild&) = delete;
  WatchedBuild& operator=(const WatchedBuild&) = delete;
  bool Started() const { return pid_ > 0; }

 private:
  int pid_ = -1;
};

}  // namespace tavrel::e2e
