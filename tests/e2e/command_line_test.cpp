// The installed way of starting: tavrel [COURSE], --help and --version, and
// the wrong arguments.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "desktop.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavrel::e2e::Child;
using tavrel::e2e::MarkerHeld;
using tavrel::e2e::ReadAll;
using tavrel::e2e::WaitUntil;

namespace {

// Strict: no overlong forms, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0, least = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

struct Outcome {
  int code = -1;
  std::string output;  // stdout and stderr
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrel-args-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  // The program from the build folder, which holds no course. `env` goes
  // before it (as for env(1)).
  Outcome Tavrel(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    const fs::path out = root_ / "output.txt";
    std::vector<std::string> argv = {"/bin/sh", "-c",         "out=$1; shift; exec \"$@\" >\"$out\" 2>&1",
                                     "sh",      out.string(), "/usr/bin/env"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(TAVREL_PROGRAM);
    argv.insert(argv.end(), args.begin(), args.end());
    Child child(argv);
    const auto code = child.Wait(60s);
    return {code.value_or(-1), ReadAll(out)};
  }

  fs::path CopyCourse() {
    const fs::path course = root_ / "course";
    fs::copy(TAVREL_DEMO_COURSE, course, fs::copy_options::recursive);
    // The course's own copy of the program must play no part.
    fs::remove(course / "tavrel");
    return course;
  }

  fs::path root_;
};

// Help and version need no display: they are read before the toolkit starts.
TEST_F(CommandLineTest, helpAndVersion_printAndEndWithCode0_withoutADisplay) {
  const Outcome version = Tavrel({"--version"}, {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
  EXPECT_EQ(version.code, 0) << version.output;
  EXPECT_EQ(version.output, "Tavrel " TAVREL_VERSION "\n");

  const Outcome help = Tavrel({"--help"}, {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
  EXPECT_EQ(help.code, 0) << help.output;
  EXPECT_NE(help.output.find("[options] [COURSE]"), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;
}

struct WrongArguments {
  const char* name;
  // "@ROOT" stands for a folder without settings.cfg, holding notes.txt.
  std::vector<std::string> args;
  const char* message;
};
void PrintTo(const WrongArguments& c, std::ostream* os) { *os << c.name; }

class WrongArgumentsTest : public CommandLineTest, public ::testing::WithParamInterface<WrongArguments> {};

// On a terminal without a display the line on stderr is all there is.
TEST_P(WrongArgumentsTest, withoutADisplay_theLineOnStderrAndCode2) {
  const auto rooted = [this](std::string text) {
    if (const auto at = text.find("@ROOT"); at != std::string::npos) text.replace(at, 5, root_.string());
    return text;
  };
  std::vector<std::string> args = GetParam().args;
  for (auto& a : args) a = rooted(a);
  const std::string message = rooted(GetParam().message);
  std::ofstream(root_ / "notes.txt") << "not a course\n";
  const Outcome run = Tavrel(args, {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.code, 2) << run.output;
  EXPECT_EQ(run.output.rfind("tavrel: " + message + "\n", 0), 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongArgumentsTest,
    ::testing::Values(
        WrongArguments{"unknownOption", {"--fullscreen"}, "Неизвестный параметр «--fullscreen»."},
        WrongArguments{"missingFolder", {"/nonexistent/course"}, "Папка курса «/nonexistent/course» не найдена."},
        WrongArguments{
            "folderWithoutSettings", {"@ROOT"}, "В папке «@ROOT» нет курса: в ней нет файла settings.cfg."},
        WrongArguments{"aFileOtherThanSettings",
                       {"@ROOT/notes.txt"},
                       "«@ROOT/notes.txt» — не курс. Откройте папку курса или лежащий в ней файл settings.cfg."},
        WrongArguments{"twoFolders", {"@ROOT", "@ROOT"}, "Программе можно указать только один курс."}),
    [](const ::testing::TestParamInfo<WrongArguments>& param_info) { return std::string(param_info.param.name); });

TEST_F(CommandLineTest, wrongOption_pointsToTheHelp) {
  const Outcome run = Tavrel({"--fullscreen"}, {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
  EXPECT_NE(run.output.find("tavrel --help"), std::string::npos) << run.output;
}

// What a file manager hands over when the learner opens the course's file.
TEST_F(CommandLineTest, settingsFileArgument_opensItsCourse) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const fs::path course = CopyCourse();
  Child program({TAVREL_PROGRAM, (course / "settings.cfg").string()},
                {"XDG_CONFIG_HOME=" + (root_ / "config").string()});
  EXPECT_TRUE(WaitUntil([&] { return MarkerHeld(course / "started.dat"); }, 60s));
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(course / "data" / "tmp.html"); }, 60s));
  EXPECT_TRUE(program.Running());
}

// The course's texts are Windows-1251; what the program says on stderr is
// UTF-8 all the same, the message's Russian included.
TEST_F(CommandLineTest, faultyCourse_stderrIsUtf8WithTheRussianMessage) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const fs::path course = CopyCourse();
  fs::remove(course / "data" / "index.html");
  const fs::path err = root_ / "stderr.txt";
  Child program({"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>\"$2\"", TAVREL_PROGRAM, course.string(), err.string()},
                {"XDG_CONFIG_HOME=" + (root_ / "config").string(), "QT_LOGGING_RULES=tavrel.messages.info=true"});
  const std::string message = "Файл \"" + (course / "data" / "index.html").string() + "\" не найден.";
  ASSERT_TRUE(WaitUntil([&] { return ReadAll(err).find(message) != std::string::npos; }, 60s)) << ReadAll(err);
  EXPECT_TRUE(ValidUtf8(ReadAll(err))) << ReadAll(err);
}

// The folder name is passed on as the system's bytes: a blank and
// characters outside Windows-1251 included.
TEST_F(CommandLineTest, courseArgument_theFolderIsTheApplicationFolder) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const fs::path course = root_ / "курс 日本";
  fs::rename(CopyCourse(), course);
  Child program({TAVREL_PROGRAM, course.string()});
  // The marker and the first prepared page land in the course, not beside
  // the program.
  EXPECT_TRUE(WaitUntil([&] { return MarkerHeld(course / "started.dat"); }, 60s));
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(course / "data" / "tmp.html"); }, 60s));
  EXPECT_TRUE(program.Running());
  EXPECT_FALSE(fs::exists(fs::path(TAVREL_PROGRAM).parent_path() / "started.dat"));
}

// "--" ends the options, so a course folder may begin with "-".
TEST_F(CommandLineTest, courseArgument_afterDoubleDash_mayStartWithADash) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const fs::path course = CopyCourse();
  const fs::path dashed = root_ / "-course";
  fs::rename(course, dashed);
  ASSERT_EQ(::chdir(root_.c_str()), 0);
  Child program({TAVREL_PROGRAM, "--", "-course"});
  EXPECT_TRUE(WaitUntil([&] { return MarkerHeld(dashed / "started.dat"); }, 60s));
  EXPECT_TRUE(program.Running());
  ASSERT_EQ(::chdir(fs::temp_directory_path().c_str()), 0);
}

}  // namespace
