#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/file.h"
#include "platform/folder_chooser.h"
#include "platform/user_settings.h"

// Which course a start opens, before anything of a course is read. Folders
// here are the system's own paths, kept as the bytes the system gave; a
// course folder ends with "/".
namespace tavrel::shell {

struct CourseSources {
  // The command line's course as given; nothing when none was given.
  std::optional<std::string> argument;
  // A relative argument is taken from here.
  std::string working_folder;
  std::string executable_folder;
  // The course opened last, from the learner's settings.
  std::optional<std::string> last_course;
  std::string home_folder;
};

enum class CourseFault {
  None,
  Missing,     // nothing of that name
  NoSettings,  // a folder without settings.cfg
  NotACourse,  // a file other than settings.cfg, a pipe, a device
};

struct CourseChoice {
  enum class Kind { Open, Ask, Refuse };
  Kind kind = Kind::Ask;
  // Open: the course folder. Ask: where the chooser starts. Refuse: the name
  // given, made absolute.
  std::string folder;
  CourseFault fault = CourseFault::None;
};

// What stands under a system path; base::KindOf in the program.
using EntryKind = std::function<base::FileKind(std::string_view path)>;

// In this order: the argument (a course folder or its settings.cfg), which
// must name a course; the executable's folder where it holds one (a course
// shipped with its own copy of the program: settings.cfg, skin.dll or data
// beside it); the last course while it still holds settings.cfg; else the
// chooser, in the nearest folder left of the last course or in the home
// folder.
CourseChoice ChooseCourse(const CourseSources& sources, const EntryKind& kind_of);

// The same test for one name: Open or Refuse.
CourseChoice CheckCourse(std::string_view name, const EntryKind& kind_of);

// What a refusal tells the learner: Windows-1251, with the refused name in it
// as the system's bytes (DisplayName).
std::string RefusalText(const CourseChoice& refusal);
// The name as RefusalText holds it: without a trailing "/".
std::string DisplayName(const CourseChoice& refusal);

// The chooser's title.
std::string ChooserTitle();

// The last course opened, as the learner's settings keep it.
std::optional<std::string> LastCourse(platform::UserSettings& settings);
void RememberCourse(platform::UserSettings& settings, const std::string& course);

struct CourseAsking {
  platform::FolderChooser& chooser;
  EntryKind kind_of;
  // Tells what is wrong: `text` is Windows-1251, and `name` stands in it as
  // the system's bytes.
  std::function<void(const std::string& text, const std::string& name)> tell;
};

// Shows the chooser until it gives a course, each refusal told, the next
// time starting where the learner was; nothing when the learner cancels.
std::optional<std::string> AskForCourse(const CourseAsking& asking, std::string start);

// Ctrl+O: another course in place of the one shown.
class CourseSwitch {
 public:
  struct Deps {
    CourseAsking asking;
    std::string current;  // the course shown now
    // Ends this run and starts the program on the course.
    std::function<void(const std::string& course)> reopen;
  };
  explicit CourseSwitch(Deps deps) : d_(std::move(deps)) {}

  // The chooser, starting beside the course shown; the same course again, or
  // a cancel, changes nothing.
  void OpenCourse();

 private:
  Deps d_;
};

}  // namespace tavrel::shell
