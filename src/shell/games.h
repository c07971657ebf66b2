#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/course_program.h"
#include "platform/launcher.h"
#include "platform/message_box.h"
#include "platform/user_settings.h"

namespace tavrel::shell {

using base::CommandLineStart;
using base::CourseProgram;
using base::GameStart;
using base::ProgramStart;
using base::ResolveCourseProgram;
using base::SplitCommandLine;

// "Программа «...» не найдена в курсе.", naming the program as the course
// wrote it.
std::string ProgramNotFoundText(std::string_view program);

// Starts the games and the programs of skin buttons, the course's own files
// only: a program the course does not hold is told and not started. They run
// contained (platform::Launch); where the machine cannot contain them, the
// learner is asked once for each course whether they may run without, and
// the answer is kept among the learner's settings. Whether a start
// succeeded is not reported.
//
// The shell's current folder is the application folder on Windows, where
// relative names resolve. Here the program may be started from any folder,
// so relative working folders and program paths are resolved against the
// application folder instead.
class Games final {
 public:
  struct Deps {
    platform::Launcher& launcher;
    platform::MessageBoxes& boxes;
    platform::UserSettings& settings;
    const std::string& app_dir;  // the course folder: one answer per course
  };

  explicit Games(Deps deps) : d_(deps) {}

  void StartGame(const std::string& name);
  void RunProgram(const std::string& command_line);

 private:
  void Start(const ProgramStart& start);
  // Asks where no answer is kept yet.
  bool MayRunUnprotected();

  Deps d_;
};

}  // namespace tavrel::shell
