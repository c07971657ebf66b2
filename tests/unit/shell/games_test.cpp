#include "shell/games.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"
#include "temp_course.h"

namespace tavrel::shell {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

TEST(SplitCommandLine, followsTheWindowsRules) {
  struct Case {
    std::string line;
    Words words;
  };
  const Case cases[] = {
      {"memory.exe", {"memory.exe"}},
      {"prog  a\tb  ", {"prog", "a", "b"}},
      {"   prog a", {"prog", "a"}},
      {"", {}},
      {" \t ", {}},
      // The program name: up to the closing quote, no escapes.
      {"\"C:\\Program Files\\Game\\run.exe\" -x", {"C:\\Program Files\\Game\\run.exe", "-x"}},
      {"\"C:\\dir\\\"x y", {"C:\\dir\\", "x", "y"}},
      {"prog\\\"x y", {"prog\\\"x", "y"}},
      {"\"prog", {"prog"}},
      // Arguments.
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\"b c\"d e", {"prog", "ab cd", "e"}},
      {"prog \"a b", {"prog", "a b"}},
      {"prog a\\\\b c:\\dir\\", {"prog", "a\\\\b", "c:\\dir\\"}},
      {"prog a\\\"b", {"prog", "a\"b"}},
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
      {"prog \"\"", {"prog", ""}},
      {"prog \"\" x", {"prog", "", "x"}},
      // Two quotes inside quotes give one and end the quoting; the last quote
      // opens it again.
      {"prog \"a\"\"b\" c", {"prog", "a\"b c"}},
      {"prog \"\"\"\"", {"prog", "\""}},
      {"prog \\\"\" a\"", {"prog", "\" a"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
  }
}

TEST(GameStart, namesTheProgramTheFolderAndTheOneArgument_forTheFourGamesOnly) {
  for (const std::string game : {"memory", "paint", "puzzle", "differ"}) {
    EXPECT_EQ(GameStart(game), (ProgramStart{game + ".exe", {"data/xmlFiles/GameParams.xml"}, "games/" + game}));
  }
  for (const char* other : {"", "Memory", "../../bin/sh", "memory.exe", "game_1"}) {
    EXPECT_EQ(GameStart(other), std::nullopt) << other;
  }
}

// A course folder "course/" with programs of its own, beside files of the
// learner's that lie outside it.
class CourseFiles {
 protected:
  CourseFiles() : app_dir_(root_.app_dir() + "course/") {
    root_.Write("outside.sh", "#!/bin/sh\n");
    root_.Write("outdir/prog", "#!/bin/sh\n");
    root_.Write("course/games/memory/memory.exe", "MZ");
    root_.Write("course/games/Paint/PAINT.EXE", "MZ");
    root_.Write("course/paint.exe", "MZ");
    root_.Write("course/tools/Run.sh", "#!/bin/sh\n");
    root_.Write("course/helper.sh", "#!/bin/sh\n");
    root_.Write("course/" + base::ToUtf8(base::W("Словарь.exe")), "MZ");
    fs::create_directories(root_.root() / "course/games/puzzle");
    fs::create_symlink(root_.root() / "outside.sh", root_.root() / "course/link.sh");
    fs::create_symlink(root_.root() / "outdir", root_.root() / "course/linkdir");
    fs::create_symlink("tools/Run.sh", root_.root() / "course/alias.sh");
  }

  std::string In(const std::string& relative) const { return app_dir_ + relative; }

  fakes::TempCourse root_;
  std::string app_dir_;
};

class ResolveCourseProgramTest : public CourseFiles, public ::testing::Test {};

TEST_F(ResolveCourseProgramTest, onlyFilesOfTheCourse_asPageNamesAreResolved) {
  using Fault = CourseProgram::Fault;
  struct Case {
    const char* what;
    ProgramStart start;
    Fault fault;
    std::string program;  // relative to the course folder, as on disk
    std::string working_dir;
  };
  const Case cases[] = {
      {"game in its folder",
       {"memory.exe", {}, "games/memory"},
       Fault::None,
       "games/memory/memory.exe",
       "games/memory"},
      {"working folder before the course folder",
       {"paint.exe", {}, "games/paint"},
       Fault::None,
       "games/Paint/PAINT.EXE",
       "games/Paint"},
      {"then the course folder", {"helper.sh", {}, "games/puzzle"}, Fault::None, "helper.sh", "games/puzzle"},
      {"bare name in the course folder", {"helper.sh", {}, ""}, Fault::None, "helper.sh", ""},
      {"letter case ignored", {"TOOLS\\RUN.SH", {}, ""}, Fault::None, "tools/Run.sh", ""},
      {"slashes too", {"tools/run.sh", {}, ""}, Fault::None, "tools/Run.sh", ""},
      {"cyrillic name in another case",
       {base::W("СЛОВАРЬ.EXE"), {}, ""},
       Fault::None,
       base::ToUtf8(base::W("Словарь.exe")),
       ""},
      {"a link that stays inside", {"alias.sh", {}, ""}, Fault::None, "alias.sh", ""},
      {"never on PATH", {"sh", {}, ""}, Fault::Missing, "", ""},
      {"never on PATH from a game's folder", {"touch", {}, "games/memory"}, Fault::Missing, "", ""},
      {"absolute", {"/usr/bin/touch", {}, ""}, Fault::Absolute, "", ""},
      {"absolute, Windows", {"C:\\Windows\\notepad.exe", {}, ""}, Fault::Absolute, "", ""},
      {"absolute, backslash", {"\\bin\\sh", {}, ""}, Fault::Absolute, "", ""},
      {"absolute working folder", {"sh", {}, "/bin"}, Fault::Absolute, "", ""},
      {"out with ..", {"..\\outside.sh", {}, ""}, Fault::OutsideCourse, "", ""},
      {"out with .. further down", {"tools\\..\\..\\outdir\\prog", {}, ""}, Fault::OutsideCourse, "", ""},
      {"out with .. to nothing", {"..\\..\\some\\program", {}, ""}, Fault::Missing, "", ""},
      {"a link out", {"link.sh", {}, ""}, Fault::OutsideCourse, "", ""},
      {"through a linked folder out", {"linkdir\\prog", {}, ""}, Fault::OutsideCourse, "", ""},
      {"working folder out", {"prog", {}, "..\\outdir"}, Fault::OutsideCourse, "", ""},
      {"working folder a link out", {"prog", {}, "linkdir"}, Fault::OutsideCourse, "", ""},
      {"game without its folder", {"differ.exe", {}, "games/differ"}, Fault::Missing, "", ""},
      {"a folder, not a file", {"tools", {}, ""}, Fault::Missing, "", ""},
      {"no program", {"", {}, ""}, Fault::NoProgram, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CourseProgram found = ResolveCourseProgram(app_dir_, c.start);
    EXPECT_EQ(found.fault, c.fault);
    if (c.fault != Fault::None) {
      EXPECT_EQ(found.program, "");
      continue;
    }
    EXPECT_EQ(found.program, In(c.program));
    EXPECT_EQ(found.working_dir, c.working_dir.empty() ? app_dir_ : In(c.working_dir));
  }
}

TEST_F(ResolveCourseProgramTest, argumentsComeOutNative) {
  const CourseProgram found =
      ResolveCourseProgram(app_dir_, CommandLineStart(base::W("helper.sh Словарь \"a b\" data\\x.xml")));
  EXPECT_EQ(found.fault, CourseProgram::Fault::None);
  EXPECT_EQ(found.arguments, (Words{"Словарь", "a b", "data\\x.xml"}));
}

class GamesTest : public CourseFiles, public ::testing::Test {
 protected:
  GamesTest() : launcher_(log_), boxes_(log_), games_({launcher_, boxes_, settings_, app_dir_}) {}

  fakes::Log log_;
  fakes::FakeLauncher launcher_;
  fakes::FakeMessageBoxes boxes_;
  fakes::FakeUserSettings settings_;
  Games games_;
};

TEST_F(GamesTest, courseProgram_startsContainedInTheCourse) {
  games_.StartGame("paint");
  games_.RunProgram("tools\\run.sh a \"b c\"");
  ASSERT_EQ(launcher_.started.size(), 2u);
  EXPECT_EQ(
      launcher_.started[0],
      (platform::Launch{
          In("games/Paint/PAINT.EXE"), {"data/xmlFiles/GameParams.xml"}, In("games/Paint"), app_dir_, true}));
  EXPECT_EQ(launcher_.started[1], (platform::Launch{In("tools/Run.sh"), {"a", "b c"}, app_dir_, app_dir_, true}));
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_TRUE(settings_.values.empty());
}

TEST_F(GamesTest, programNotOfTheCourse_isToldAndNotStarted) {
  struct Case {
    std::string line;
    std::string named;
  };
  const Case cases[] = {
      {"sh -c \"touch ~/owned\"", "sh"},
      {"/usr/bin/touch ~/owned2", "/usr/bin/touch"},
      {"..\\..\\some\\program", "..\\..\\some\\program"},
      {"link.sh", "link.sh"},
      {base::W("\"Мой словарь.exe\" x"), "Мой словарь.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    boxes_.shown.clear();
    games_.RunProgram(c.line);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].icon, platform::Icon::Error);
    EXPECT_EQ(boxes_.shown[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(boxes_.shown[0].text, "Программа «" + c.named + "» не найдена в курсе.");
  }
  games_.StartGame("differ");
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[1].text, "Программа «differ.exe» не найдена в курсе.");
  EXPECT_TRUE(launcher_.started.empty());
}

TEST_F(GamesTest, nothingToStart_startsNothingAndSaysNothing) {
  for (const char* line : {"", "   ", "\"\" arg"}) games_.RunProgram(line);
  games_.StartGame("../../bin/sh");
  EXPECT_TRUE(launcher_.started.empty());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(GamesTest, failedStart_isNotReported) {
  launcher_.succeed = false;
  games_.StartGame("memory");
  games_.RunProgram("helper.sh");
  EXPECT_EQ(launcher_.started.size(), 2u);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(GamesTest, withoutTheSandbox_asksOncePerCourse_andKeepsTheAnswer) {
  using platform::Answer;
  struct Case {
    const char* what;
    Answer answer;
    std::optional<std::string> kept;
    std::size_t started;    // of three starts
    std::size_t questions;  // asked in those three
  };
  const Case cases[] = {
      {"yes", Answer::Yes, "yes", 3, 1},
      {"no", Answer::No, "no", 0, 1},
      // A box closed without an answer asks again.
      {"closed", Answer::Closed, std::nullopt, 0, 3},
  };
  launcher_.can_contain = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.values.clear();
    launcher_.started.clear();
    boxes_.shown.clear();
    boxes_.answers = {c.answer, c.answer, c.answer};
    games_.StartGame("memory");
    games_.RunProgram("helper.sh");
    games_.StartGame("memory");
    EXPECT_EQ(launcher_.started.size(), c.started);
    for (const platform::Launch& launch : launcher_.started) EXPECT_FALSE(launch.contained);
    ASSERT_EQ(boxes_.shown.size(), c.questions);
    EXPECT_EQ(boxes_.shown[0].icon, platform::Icon::Warning);
    EXPECT_EQ(boxes_.shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(boxes_.shown[0].text,
              "Программы этого курса нельзя запустить в защищённой среде. Запускать их без защиты?");
    EXPECT_EQ(settings_.Read("unprotected_programs", app_dir_), c.kept);
  }

  // The answer belongs to its course; another one is asked anew.
  settings_.values.clear();
  settings_.Write("unprotected_programs", app_dir_, "yes");
  boxes_.shown.clear();
  launcher_.started.clear();
  const std::string other = root_.app_dir() + "other/";
  root_.Write("other/helper.sh", "#!/bin/sh\n");
  Games other_games({launcher_, boxes_, settings_, other});
  boxes_.answers = {Answer::No};
  other_games.RunProgram("helper.sh");
  EXPECT_EQ(boxes_.shown.size(), 1u);
  EXPECT_TRUE(launcher_.started.empty());
  games_.RunProgram("helper.sh");
  EXPECT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(boxes_.shown.size(), 1u);
}

TEST_F(GamesTest, withTheSandbox_noQuestion_whateverWasAnswered) {
  settings_.Write("unprotected_programs", app_dir_, "no");
  games_.StartGame("memory");
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_TRUE(launcher_.started[0].contained);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(GamesTest, missingProgram_isToldBeforeAnyQuestion) {
  launcher_.can_contain = false;
  games_.RunProgram("sh -c true");
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].buttons, platform::Buttons::Ok);
  EXPECT_TRUE(settings_.values.empty());
}

}  // namespace
}  // namespace tavrel::shell
