#pragma once

#include <optional>
#include <string>

// The program's arguments: tavrel [--author] [COURSE], --help, --version.
namespace tavrel::app {

// A wrong argument ends the program with this code.
inline constexpr int kExitUsage = 2;

struct CommandLine {
  // A wrong argument: what the learner is told, Windows-1251, in which
  // `error_name` stands as the system's bytes.
  std::optional<std::string> error;
  std::string error_name;
  // The course as the system gave it (a folder or its settings.cfg);
  // nothing when none was given.
  std::optional<std::string> course;
  // For the course's author: pages and files reloaded as they change.
  bool author = false;
};

// Help and version, which need no display. Call before the toolkit starts.
std::optional<int> HandleInfoOptions(int argc, char** argv);

// The rest, once QApplication has taken its own options out of argv.
CommandLine ParseCommandLine(int argc, char** argv);

}  // namespace tavrel::app
