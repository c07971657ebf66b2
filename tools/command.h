#pragma once

#include <string_view>
#include <vector>

// The command groups of tavrel-tool. Each takes the arguments after its own
// name and returns the process exit code.
namespace tavrel::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // bad input: message on stderr
inline constexpr int kExitUsage = 2;   // wrong arguments: usage on stderr

using Args = std::vector<std::string_view>;

struct Command {
  std::string_view name;
  std::string_view summary;
  int (*run)(const Args& args);
};

int RunInitCommand(const Args& args);
int RunBuildCommand(const Args& args);
int RunCfgCommand(const Args& args);
int RunTextCommand(const Args& args);
int RunPrepareCommand(const Args& args);
int RunSkinCommand(const Args& args);
int RunCheckCommand(const Args& args);
int RunFavCommand(const Args& args);
int RunSearchCommand(const Args& args);

}  // namespace tavrel::tool
