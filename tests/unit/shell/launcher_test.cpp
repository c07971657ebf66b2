// The POSIX launcher for real: small scripts stand in for the games and
// report where and how they were started.
#include "platform/posix/launcher_posix.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_course.h"

namespace tavrel::platform {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// What a started script saw.
struct Report {
  std::string folder;
  long parent = 0;
  long session = 0;
  std::string inherited;  // where the watched descriptor led, or "none"
  Words arguments;
};

// PATH for the length of a test.
class PathOverride final {
 public:
  explicit PathOverride(const std::string& value) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  ~PathOverride() {
    if (old_) {
      ::setenv("PATH", old_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }

 private:
  std::optional<std::string> old_;
};

class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() {
    course_.Write("marker", "");
    // A descriptor without close-on-exec, as a careless library leaves one.
    watched_fd_ = ::open((course_.root() / "marker").c_str(), O_RDWR);
  }
  ~LauncherTest() override { ::close(watched_fd_); }

  std::string Path(const std::string& relative) const { return (course_.root() / relative).string(); }

  // A script that writes its report to `out` and then renames it into place,
  // so the test never reads half of it.
  std::string WriteScript(const std::string& relative, const std::string& out, bool executable) const {
    const std::string target = Path(out);
    std::ostringstream s;
    s << "#!/bin/sh\n"
      << "{\n"
      << "  pwd -P\n"
      << "  echo \"$PPID\"\n"
      << "  read -r stat < /proc/$$/stat; echo \"$stat\"\n"
      << "  readlink /proc/$$/fd/" << watched_fd_ << " || echo none\n"
      << "  for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
      << "} > '" << target << ".tmp' && mv '" << target << ".tmp' '" << target << "'\n";
    course_.Write(relative, s.str());
    fs::permissions(Path(relative), executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return Path(relative);
  }

  std::optional<Report> WaitForReport(const std::string& out) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!course_.Exists(out)) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::istringstream in(course_.Read(out));
    Report r;
    std::string line;
    std::getline(in, r.folder);
    std::getline(in, line);
    r.parent = std::stol(line);
    std::getline(in, line);
    // pid (comm) state ppid pgrp session ...
    std::istringstream stat(line.substr(line.rfind(')') + 2));
    std::string state;
    long ppid = 0, group = 0;
    stat >> state >> ppid >> group >> r.session;
    std::getline(in, r.inherited);
    while (std::getline(in, line)) r.arguments.push_back(line);
    return r;
  }

  static bool HasChildren() {
    int status = 0;
    errno = 0;
    return !(::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD);
  }

  fakes::TempCourse course_;
  PosixLauncher launcher_;
  int watched_fd_ = -1;
};

TEST_F(LauncherTest, script_startedDetachedInItsFolderWithTheExactArguments) {
  WriteScript("games/my game/game.sh", "out", true);
  const Words arguments = {"data/xmlFiles/GameParams.xml", "two words", "", "Словарь", "*", "$HOME"};
  ASSERT_TRUE(launcher_.Start("game.sh", arguments, Path("games/my game")));
  EXPECT_FALSE(HasChildren()) << "the game is no child of ours, so it leaves no zombie";

  const auto report = WaitForReport("out");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->folder, fs::canonical(Path("games/my game")).string());
  EXPECT_EQ(report->arguments, arguments);
  EXPECT_NE(report->parent, static_cast<long>(::getpid()));
  EXPECT_NE(report->session, static_cast<long>(::getsid(0))) << "a session of its own";
  EXPECT_NE(report->inherited, Path("marker")) << "descriptors of the shell stay behind";
}

TEST_F(LauncherTest, bareNameNotInTheFolder_isSearchedOnPath) {
  WriteScript("bin/helper", "out", true);
  course_.Write("work/readme.txt", "");
  const PathOverride path(Path("bin") + ":/usr/bin:/bin");
  ASSERT_TRUE(launcher_.Start("helper", {"x"}, Path("work")));
  const auto report = WaitForReport("out");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->folder, fs::canonical(Path("work")).string());
  EXPECT_EQ(report->arguments, Words{"x"});
}

TEST_F(LauncherTest, windowsExecutable_startedThroughWine) {
  course_.Write("games/memory/memory.exe", std::string("MZ\x90\0\3\0", 6));
  WriteScript("bin/wine", "out", true);
  const PathOverride path(Path("bin") + ":/usr/bin:/bin");
  ASSERT_TRUE(launcher_.Start("memory.exe", {"data/xmlFiles/GameParams.xml"}, Path("games/memory")));
  const auto report = WaitForReport("out");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->folder, fs::canonical(Path("games/memory")).string());
  EXPECT_EQ(report->arguments, (Words{Path("games/memory/memory.exe"), "data/xmlFiles/GameParams.xml"}));
}

TEST_F(LauncherTest, programsThatCannotRun_areRefused) {
  WriteScript("plain/game.sh", "out", false);
  course_.Write("win/game.exe", "MZ");
  course_.Write("garbage/game", "\x7f\x01 not a program");
  fs::permissions(Path("garbage/game"), fs::perms::owner_all);
  course_.Write("empty/readme.txt", "");
  const PathOverride path(Path("empty"));  // no wine there

  EXPECT_FALSE(launcher_.Start("game.sh", {}, Path("plain"))) << "not executable";
  EXPECT_FALSE(launcher_.Start("game.exe", {}, Path("win"))) << "no wine";
  EXPECT_FALSE(launcher_.Start("game", {}, Path("garbage"))) << "exec fails";
  EXPECT_FALSE(launcher_.Start("missing", {}, Path("empty")));
  EXPECT_FALSE(launcher_.Start("game.sh", {}, Path("no such folder")));
  EXPECT_FALSE(launcher_.Start("", {}, Path("plain")));
  EXPECT_FALSE(HasChildren());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(course_.Exists("out"));
}

}  // namespace
}  // namespace tavrel::platform
