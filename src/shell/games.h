#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/launcher.h"

namespace tavrel::shell {

// A program to start, in the course's terms (Windows-1251, "\" or "/").
struct ProgramStart {
  std::string program;
  std::vector<std::string> arguments;
  std::string working_dir;  // "" = the shell's own current folder
  friend bool operator==(const ProgramStart&, const ProgramStart&) = default;
};

// One of the course's games (memory, paint, puzzle, differ): "<name>.exe"
// in "games/<name>", given the one argument "data/xmlFiles/GameParams.xml".
// Nothing for any other name, so no page or address can start another
// program through the games.
std::optional<ProgramStart> GameStart(std::string_view name);

// A command line split as Windows splits one for a program's arguments
// (CommandLineToArgvW): the first word ends at the next blank, or at the
// closing quote when it begins with one, and takes no escapes; after it
// blanks separate words outside quotes, 2n backslashes before a quote give n
// and the quote opens or closes, 2n+1 give n and a literal quote, other
// backslashes stay, and a third quote in a row gives a literal quote. Blanks
// before the first word are skipped; a blank line gives no words.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// A skin button's command line: the first word is the program, the others
// its arguments, started in the shell's current folder.
ProgramStart CommandLineStart(std::string_view command_line);

// Starts the games and the programs of skin buttons. The results are ignored:
// a program that is missing or refused is not reported.
//
// The shell's current folder is the application folder on Windows, where
// relative names resolve. Here the program may be started from any folder,
// so relative working folders and program paths are resolved against the
// application folder instead, letter case ignored as on Windows. A bare
// program name is looked for in the working folder; one that is not there is
// left to the launcher (which then searches PATH).
class Games final {
 public:
  Games(platform::Launcher& launcher, const std::string& app_dir)
      : launcher_(launcher), app_dir_(app_dir) {}

  void StartGame(const std::string& name);
  void RunProgram(const std::string& command_line);

 private:
  void Start(const ProgramStart& start);

  platform::Launcher& launcher_;
  const std::string& app_dir_;
};

}  // namespace tavrel::shell
