// tavrel-tool: the course author's command line. Each command group is one
// entry of kCommands and one file.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "command.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr Command kCommands[] = {
    {"init", "make a starter course as UTF-8 sources", RunInitCommand},
    {"build", "build a course from its UTF-8 sources", RunBuildCommand},
    {"cfg", "encode and decode settings.cfg", RunCfgCommand},
    {"text", "convert course text files between UTF-8 and Windows-1251", RunTextCommand},
    {"prepare", "prepare one page as the program shows it", RunPrepareCommand},
    {"skin", "pack, list and unpack skin.dll, and preview the window it skins", RunSkinCommand},
    {"check", "check a whole course as the program reads it", RunCheckCommand},
    {"fav", "list what a learner has stored in fav.dat", RunFavCommand},
    {"search", "find the pages a learner finds for a query", RunSearchCommand},
};

std::string Usage() {
  std::string text =
      "Usage: tavrel-tool COMMAND ...\n"
      "       tavrel-tool COMMAND --help\n"
      "\n"
      "Commands:\n";
  for (const Command& c : kCommands) {
    text += "  " + std::string(c.name) + std::string(8 - c.name.size(), ' ') + std::string(c.summary) + "\n";
  }
  text +=
      "\n"
      "Exit codes: 0 done, 1 bad input (message on stderr), 2 wrong arguments.\n";
  return text;
}

int UsageError(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%s", static_cast<int>(reason.size()), reason.data(), Usage().c_str());
  return kExitUsage;
}

int Run(const Args& args) {
  if (args.empty()) return UsageError("no command given");
  const std::string_view name = args.front();
  if (name == "--help" || name == "-h" || name == "help") {
    WriteStdout(Usage());
    return kExitOk;
  }
  for (const Command& c : kCommands) {
    if (c.name == name) return c.run(Args(args.begin() + 1, args.end()));
  }
  return UsageError("unknown command " + QuotedInput(name));
}

}  // namespace
}  // namespace tavrel::tool

int main(int argc, char** argv) {
  using namespace tavrel::tool;
  try {
    return Run(Args(argv + 1, argv + argc));
  } catch (const Failure& e) {
    std::fprintf(stderr, "tavrel-tool: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrel-tool: %s\n", FailureOf(e).what());
  }
  return kExitFailed;
}
