#include "shell/course_choice.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"

namespace tavrel::shell {
namespace {

using base::FileKind;
using Kind = CourseChoice::Kind;

// A small machine: courses, a folder that is none, the installed program's
// folder, a stick's course shipped with its own program, a home.
const std::map<std::string, FileKind>& Entries() {
  static const std::map<std::string, FileKind> entries = {
      {"/courses", FileKind::Directory},
      {"/courses/a", FileKind::Directory},
      {"/courses/a/settings.cfg", FileKind::Regular},
      {"/courses/a/notes.txt", FileKind::Regular},
      {"/courses/c", FileKind::Directory},
      {"/courses/c/SETTINGS.CFG", FileKind::Regular},
      {"/courses/empty", FileKind::Directory},
      {"/courses/pipe", FileKind::Fifo},
      {"/usr/bin", FileKind::Directory},
      {"/media/u", FileKind::Directory},
      {"/media/u/STICK", FileKind::Directory},
      {"/media/u/STICK/course", FileKind::Directory},
      {"/media/u/STICK/course/settings.cfg", FileKind::Regular},
      {"/media/u/BROKEN", FileKind::Directory},
      {"/media/u/BROKEN/skin.dll", FileKind::Regular},
      {"/media/u/BARE", FileKind::Directory},
      {"/media/u/BARE/data", FileKind::Directory},
      {"/home/u", FileKind::Directory},
      {"/work", FileKind::Directory},
      {"/work/b", FileKind::Directory},
      {"/work/b/settings.cfg", FileKind::Regular},
  };
  return entries;
}

FileKind KindOf(std::string_view path) {
  std::string key(path);
  if (key.size() > 1 && key.ends_with('/')) key.pop_back();
  const auto it = Entries().find(key);
  return it == Entries().end() ? FileKind::Missing : it->second;
}

struct SourceCase {
  const char* name;
  std::optional<std::string> argument;
  std::string executable_folder;
  std::optional<std::string> last_course;
  Kind kind;
  std::string folder;
  CourseFault fault = CourseFault::None;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class ChooseCourseTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ChooseCourseTest, sourcesInOrder) {
  const SourceCase& c = GetParam();
  const CourseSources sources{c.argument, "/work", c.executable_folder, c.last_course, "/home/u"};
  const CourseChoice choice = ChooseCourse(sources, KindOf);
  EXPECT_EQ(choice.kind, c.kind);
  EXPECT_EQ(choice.folder, c.folder);
  EXPECT_EQ(choice.fault, c.fault);
}

const std::string kBin = "/usr/bin/";
const std::string kStick = "/media/u/STICK/course/";

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseCourseTest,
    ::testing::Values(
        SourceCase{"argumentFolder_opensIt", "/courses/a", kBin, std::nullopt, Kind::Open, "/courses/a/"},
        SourceCase{"argumentSpelledLoosely_opensItPlainly", "//courses/./a/", kBin, std::nullopt, Kind::Open,
                   "/courses/a/"},
        SourceCase{"argumentRelative_takenFromTheWorkingFolder", "b", kBin, std::nullopt, Kind::Open, "/work/b/"},
        SourceCase{"argumentSettingsFile_opensItsFolder", "/courses/a/settings.cfg", kBin, std::nullopt,
                   Kind::Open, "/courses/a/"},
        SourceCase{"argumentSettingsFileInCapitals_opensItsFolder", "/courses/c/SETTINGS.CFG", kBin, std::nullopt,
                   Kind::Open, "/courses/c/"},
        SourceCase{"argument_winsOverTheProgramsOwnCourseAndTheLast", "b", kStick, "/courses/a/", Kind::Open,
                   "/work/b/"},
        SourceCase{"argumentMissing_refused", "/no/such", kStick, "/courses/a/", Kind::Refuse, "/no/such",
                   CourseFault::Missing},
        SourceCase{"argumentEmpty_refused", "", kBin, std::nullopt, Kind::Refuse, "", CourseFault::Missing},
        SourceCase{"argumentFolderWithoutCourse_refusedThoughALastCourseIsThere", "/courses/empty", kBin,
                   "/courses/a/", Kind::Refuse, "/courses/empty/", CourseFault::NoSettings},
        SourceCase{"argumentOtherFile_refused", "/courses/a/notes.txt", kBin, std::nullopt, Kind::Refuse,
                   "/courses/a/notes.txt", CourseFault::NotACourse},
        SourceCase{"argumentPipe_refused", "/courses/pipe", kBin, std::nullopt, Kind::Refuse, "/courses/pipe",
                   CourseFault::NotACourse},
        SourceCase{"programsOwnCourse_winsOverTheLast", std::nullopt, kStick, "/courses/a/", Kind::Open, kStick},
        // The program then says settings.cfg is missing, as it always did.
        SourceCase{"programsOwnCourseWithoutSettingsButItsSkin_isStillTheCourse", std::nullopt, "/media/u/BROKEN/",
                   "/courses/a/", Kind::Open, "/media/u/BROKEN/"},
        SourceCase{"programsOwnCourseWithItsDataAlone_isStillTheCourse", std::nullopt, "/media/u/BARE/",
                   std::nullopt, Kind::Open, "/media/u/BARE/"},
        SourceCase{"argumentWithoutSettingsButASkin_refused", "/media/u/BROKEN", kBin, std::nullopt, Kind::Refuse,
                   "/media/u/BROKEN/", CourseFault::NoSettings},
        SourceCase{"installedProgram_opensTheLastCourse", std::nullopt, kBin, "/courses/a/", Kind::Open,
                   "/courses/a/"},
        SourceCase{"noCourseYet_asksInTheHomeFolder", std::nullopt, kBin, std::nullopt, Kind::Ask, "/home/u/"},
        SourceCase{"lastCourseGone_asksInTheNearestFolderLeft", std::nullopt, kBin, "/media/u/OTHER/course/",
                   Kind::Ask, "/media/u/"},
        SourceCase{"lastFolderNoLongerACourse_asksBesideIt", std::nullopt, kBin, "/courses/empty/", Kind::Ask,
                   "/courses/"},
        SourceCase{"lastCourseGoneWithAllItsFolders_asksInTheHomeFolder", std::nullopt, kBin, "/gone/course/",
                   Kind::Ask, "/home/u/"},
        SourceCase{"lastCourseNotAnAbsoluteName_passedOver", std::nullopt, kBin, "courses/a/", Kind::Ask,
                   "/home/u/"}),
    [](const ::testing::TestParamInfo<SourceCase>& param_info) { return std::string(param_info.param.name); });

TEST(RefusalTextTest, saysWhatIsWrongWithTheNameAsGiven) {
  const auto text = [](std::string name, CourseFault fault) {
    return base::ToUtf8(RefusalText({Kind::Refuse, std::move(name), fault}));
  };
  EXPECT_EQ(text("/no/such", CourseFault::Missing), "Папка курса «/no/such» не найдена.");
  EXPECT_EQ(text("/courses/empty/", CourseFault::NoSettings),
            "В папке «/courses/empty» нет курса: в ней нет файла settings.cfg.");
  EXPECT_EQ(text("/courses/a/notes.txt", CourseFault::NotACourse),
            "«/courses/a/notes.txt» — не курс. Откройте папку курса или лежащий в ней файл settings.cfg.");
  // The system's bytes are not converted: a name outside the code page stays.
  const std::string name = "/m\xC3\xBCller/\xE7\x94\xA8";
  const std::string raw = RefusalText({Kind::Refuse, name, CourseFault::Missing});
  EXPECT_NE(raw.find(name), std::string::npos);
}

class ScriptedChooser final : public platform::FolderChooser {
 public:
  std::optional<std::string> Choose(const std::string& title, const std::string& start) override {
    titles.push_back(base::ToUtf8(title));
    starts.push_back(start);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> titles;
  std::vector<std::string> starts;
};

class AskForCourseTest : public ::testing::Test {
 protected:
  CourseAsking Asking() {
    return {chooser_, KindOf, [this](const std::string& text, const std::string& name) {
              told_.push_back(base::ToUtf8(text));
              EXPECT_NE(text.find(name), std::string::npos);
            }};
  }
  ScriptedChooser chooser_;
  std::vector<std::string> told_;
};

TEST_F(AskForCourseTest, folderWithoutCourse_toldAndAskedAgainInIt_untilACourse) {
  chooser_.answers = {"/courses/empty", "/media/u/STICK/course"};
  EXPECT_EQ(AskForCourse(Asking(), "/home/u/"), kStick);
  EXPECT_EQ(told_,
            (std::vector<std::string>{"В папке «/courses/empty» нет курса: в ней нет файла settings.cfg."}));
  EXPECT_EQ(chooser_.starts, (std::vector<std::string>{"/home/u/", "/courses/empty/"}));
  EXPECT_EQ(chooser_.titles, (std::vector<std::string>{"Открыть курс", "Открыть курс"}));
}

TEST_F(AskForCourseTest, cancelled_nothingAndNothingTold) {
  chooser_.answers = {std::nullopt};
  EXPECT_EQ(AskForCourse(Asking(), "/home/u/"), std::nullopt);
  EXPECT_TRUE(told_.empty());
  EXPECT_EQ(chooser_.starts.size(), 1u);
}

TEST_F(AskForCourseTest, courseSwitch_reopensOnAnotherCourseOnly) {
  struct Case {
    std::optional<std::string> picked;
    std::vector<std::string> reopened;
  };
  for (const Case& c : {Case{"/work/b", {"/work/b/"}}, Case{"/courses/a/", {}}, Case{std::nullopt, {}}}) {
    chooser_ = {};
    chooser_.answers = {c.picked};
    std::vector<std::string> reopened;
    CourseSwitch course_switch(
        {Asking(), "/courses/a/", [&](const std::string& course) { reopened.push_back(course); }});
    course_switch.OpenCourse();
    EXPECT_EQ(reopened, c.reopened) << c.picked.value_or("cancelled");
    // Beside the course shown.
    EXPECT_EQ(chooser_.starts, (std::vector<std::string>{"/courses/"}));
  }
}

TEST(LastCourseTest, rememberedCourse_isTheLastOneNextTime) {
  fakes::FakeUserSettings settings;
  EXPECT_EQ(LastCourse(settings), std::nullopt);
  RememberCourse(settings, "/courses/a/");
  RememberCourse(settings, "/work/b/");
  EXPECT_EQ(LastCourse(settings), "/work/b/");
  // Beside the zoom of each course, which is keyed by the course folder.
  EXPECT_EQ(settings.values.size(), 1u);
}

}  // namespace
}  // namespace tavrel::shell
