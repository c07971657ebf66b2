#include "shell/games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"
#include "temp_course.h"

namespace tavrel::shell {
namespace {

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
    EXPECT_EQ(GameStart(game),
              (ProgramStart{game + ".exe", {"data/xmlFiles/GameParams.xml"}, "games/" + game}));
  }
  for (const char* other : {"", "Memory", "../../bin/sh", "memory.exe", "game_1"}) {
    EXPECT_EQ(GameStart(other), std::nullopt) << other;
  }
}

class GamesTest : public ::testing::Test {
 protected:
  GamesTest() : launcher_(log_), app_dir_(course_.app_dir()), games_(launcher_, app_dir_) {}

  fakes::Log log_;
  fakes::TempCourse course_;
  fakes::FakeLauncher launcher_;
  std::string app_dir_;
  Games games_;
};

TEST_F(GamesTest, game_startsInItsFolderBelowTheApplicationFolder) {
  games_.StartGame("memory");
  ASSERT_EQ(launcher_.started.size(), 1u);
  // Not there: the launcher gets the bare name to look for.
  EXPECT_EQ(launcher_.started[0].program, "memory.exe");
  EXPECT_EQ(launcher_.started[0].arguments, Words{"data/xmlFiles/GameParams.xml"});
  EXPECT_EQ(launcher_.started[0].working_dir, course_.app_dir() + "games/memory");
}

TEST_F(GamesTest, game_foundWhateverTheLetterCaseOnDisk) {
  course_.Write("games/Paint/PAINT.EXE", "MZ");
  games_.StartGame("paint");
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(launcher_.started[0].program, course_.app_dir() + "games/Paint/PAINT.EXE");
  EXPECT_EQ(launcher_.started[0].working_dir, course_.app_dir() + "games/Paint");
}

TEST_F(GamesTest, unknownGame_startsNothing) {
  games_.StartGame("../../bin/sh");
  EXPECT_TRUE(launcher_.started.empty());
}

TEST_F(GamesTest, failedStart_isNotReported) {
  launcher_.succeed = false;
  games_.StartGame("puzzle");
  games_.RunProgram("tool.exe");
  EXPECT_EQ(launcher_.started.size(), 2u);
}

TEST_F(GamesTest, commandLine_programResolvedAgainstTheApplicationFolder) {
  course_.Write("tools/Run.exe", "MZ");
  course_.Write("Helper.sh", "#!/bin/sh\n");
  struct Case {
    std::string line;
    std::string program;  // "@" stands for the application folder
    Words arguments;
  };
  const Case cases[] = {
      {"tools\\run.exe a \"b c\"", "@tools/Run.exe", {"a", "b c"}},
      {"tools/run.exe", "@tools/Run.exe", {}},
      {"helper.sh --x", "@Helper.sh", {"--x"}},
      {"xdg-open data\\help.pdf", "xdg-open", {"data\\help.pdf"}},
      {"/usr/bin/xterm -e top", "/usr/bin/xterm", {"-e", "top"}},
      {base::W("prog Словарь"), "prog", {"Словарь"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::ToUtf8(c.line));
    launcher_.started.clear();
    games_.RunProgram(c.line);
    ASSERT_EQ(launcher_.started.size(), 1u);
    std::string program = c.program;
    if (program.front() == '@') program = course_.app_dir() + program.substr(1);
    EXPECT_EQ(launcher_.started[0].program, program);
    EXPECT_EQ(launcher_.started[0].arguments, c.arguments);
    EXPECT_EQ(launcher_.started[0].working_dir, course_.app_dir());
  }
}

TEST_F(GamesTest, commandLineWithoutProgram_startsNothing) {
  for (const char* line : {"", "   ", "\"\" arg"}) {
    games_.RunProgram(line);
  }
  EXPECT_TRUE(launcher_.started.empty());
}

}  // namespace
}  // namespace tavrel::shell
