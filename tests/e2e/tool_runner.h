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

}  // namespace tavrel::e2e
