#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The programs a course starts, its games and the programs of its skin
// buttons, and the files they are: the program and the author's check both
// ask here, so that they agree.
namespace tavrel::base {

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

// A program of the course, found: native names, the program's absolute.
struct CourseProgram {
  // Why a program is not started: no program named; an absolute name (a
  // system program); a name leading out of the course folder ("..", a link
  // out); no such file, or no such working folder, in the course.
  enum class Fault { None, NoProgram, Absolute, OutsideCourse, Missing };
  Fault fault = Fault::None;
  std::string program;
  std::vector<std::string> arguments;
  std::string working_dir;
  friend bool operator==(const CourseProgram&, const CourseProgram&) = default;
};

// The file a game or a skin button's command line starts, resolved as page
// names are: inside the course folder `app_dir`, letter case ignored as on
// Windows, links followed and held to the folder. A name with a separator
// is relative to the course folder; a bare name is looked for in the working
// folder and then in the course folder, never on the system's PATH. The
// working folder (relative to the course folder; "" for the course folder
// itself) must lie in the course too. Any other program is refused.
CourseProgram ResolveCourseProgram(const std::string& app_dir, const ProgramStart& start);

}  // namespace tavrel::base
