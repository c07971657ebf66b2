#pragma once

#include <optional>
#include <string>

// The program's arguments: tavrel [COURSE], --help, --version.
namespace tavrel::app {

struct CommandLine {
  // Set when the program ends before its windows: help or version printed
  // (0), or a wrong argument reported on stderr (2).
  std::optional<int> exit_code;
  // The course folder as the system gave it, with a trailing "/"; empty for
  // the executable's own folder.
  std::string course;
};

// Help and version, which need no display. Call before the toolkit starts.
std::optional<int> HandleInfoOptions(int argc, char** argv);

// The rest, once QApplication has taken its own options out of argv.
CommandLine ParseCommandLine(int argc, char** argv);

}  // namespace tavrel::app
