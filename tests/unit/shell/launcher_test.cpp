// The POSIX launcher for real: small scripts stand in for the games and
// report where and how they were started.
#include "platform/posix/launcher_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pulse_server.h"
#include "temp_course.h"

namespace tavrel::platform {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// What a started script saw.
struct Report {
  std::string folder;
  long parent = 0;
  long session = 0;
  std::string inherited;  // where the watched descriptor led, or "none"
  Words arguments;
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
    fs::permissions(Path(relative),
                    executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return Path(relative);
  }

  std::optional<Report> WaitForReport(const std::string& out) const {
    if (!WaitUntilExists(out)) return std::nullopt;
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

  bool WaitUntilExists(const std::string& relative) const {
    return WaitUntil([&] { return course_.Exists(relative); });
  }

  // Whether any child of ours lives or waits to be reaped; asked without
  // reaping one, so that it cannot do a forgotten wait's work.
  static bool HasChildren() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
  }

  Launch In(const std::string& program, const Words& arguments, const std::string& folder,
            bool contained = true) const {
    return {Path(program), arguments, Path(folder), course_.app_dir(), contained};
  }

  fakes::TempCourse course_;
  PosixLauncher launcher_;
  int watched_fd_ = -1;
};

TEST_F(LauncherTest, unprotected_startedDetachedInItsFolderWithTheExactArguments) {
  WriteScript("games/my game/game.sh", "out", true);
  const Words arguments = {"data/xmlFiles/GameParams.xml", "two words", "", "Словарь", "*", "$HOME"};
  ASSERT_TRUE(launcher_.Start(In("games/my game/game.sh", arguments, "games/my game", false)));
  EXPECT_FALSE(HasChildren()) << "the game is no child of ours, so it leaves no zombie";

  const auto report = WaitForReport("out");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->folder, fs::canonical(Path("games/my game")).string());
  EXPECT_EQ(report->arguments, arguments);
  EXPECT_NE(report->parent, static_cast<long>(::getpid()));
  EXPECT_NE(report->session, static_cast<long>(::getsid(0))) << "a session of its own";
  EXPECT_NE(report->inherited, Path("marker")) << "descriptors of the shell stay behind";
}

TEST_F(LauncherTest, windowsExecutable_startedThroughWine) {
  course_.Write("games/memory/memory.exe", std::string("MZ\x90\0\3\0", 6));
  // Inside the course, so that the sandbox shows it as it shows the system's.
  PosixLauncher launcher({PosixLauncher::SystemTools().bwrap, WriteScript("bin/wine", "out", true),
                          PosixLauncher::SystemTools().true_program});
  const bool contained = launcher.CanContain();
  ASSERT_TRUE(
      launcher.Start(In("games/memory/memory.exe", {"data/xmlFiles/GameParams.xml"}, "games/memory", contained)));
  const auto report = WaitForReport("out");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->folder, fs::canonical(Path("games/memory")).string());
  EXPECT_EQ(report->arguments, (Words{Path("games/memory/memory.exe"), "data/xmlFiles/GameParams.xml"}));
}

TEST_F(LauncherTest, programsThatCannotRun_areRefused) {
  WriteScript("plain/game.sh", "out", false);
  course_.Write("win/game.exe", "MZ");
  course_.Write("empty/readme.txt", "");
  PosixLauncher no_wine({PosixLauncher::SystemTools().bwrap, "", PosixLauncher::SystemTools().true_program});
  PosixLauncher no_bwrap({"", "", ""});
  WriteScript("run/game.sh", "out", true);

  for (const bool contained : {true, false}) {
    SCOPED_TRACE(contained ? "contained" : "unprotected");
    EXPECT_FALSE(no_wine.Start(In("plain/game.sh", {}, "plain", contained))) << "not executable";
    EXPECT_FALSE(no_wine.Start(In("win/game.exe", {}, "win", contained))) << "no wine";
    EXPECT_FALSE(no_wine.Start(In("empty/missing", {}, "empty", contained)));
    EXPECT_FALSE(no_wine.Start(In("plain/game.sh", {}, "no such folder", contained)));
    EXPECT_FALSE(no_wine.Start({"run/game.sh", {}, Path("run"), course_.app_dir(), contained})) << "relative";
    EXPECT_FALSE(no_wine.Start({"", {}, Path("run"), course_.app_dir(), contained}));
  }
  EXPECT_FALSE(no_bwrap.CanContain());
  EXPECT_FALSE(no_bwrap.Start(In("run/game.sh", {}, "run", true))) << "no sandbox, no contained start";
  EXPECT_TRUE(WaitUntil([] { return !HasChildren(); }));
  EXPECT_FALSE(course_.Exists("out"));
}

TEST_F(LauncherTest, canContain_runsTheSandboxOnce_andTrustsOnlyItsExitStatus) {
  struct Case {
    const char* what;
    std::string bwrap;  // a script standing in for it
    bool contains;
  };
  const Case cases[] = {
      {"succeeds", "#!/bin/sh\necho \"$@\" >> '" + Path("probes") + "'\nexit 0\n", true},
      {"refused namespaces", "#!/bin/sh\necho \"$@\" >> '" + Path("probes") + "'\nexit 1\n", false},
      {"killed", "#!/bin/sh\necho \"$@\" >> '" + Path("probes") + "'\nkill -9 $$\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    course_.Remove("probes");
    course_.Write("bwrap", c.bwrap);
    fs::permissions(Path("bwrap"), fs::perms::owner_all);
    PosixLauncher launcher({Path("bwrap"), "", "/usr/bin/true"});
    EXPECT_EQ(launcher.CanContain(), c.contains);
    EXPECT_EQ(launcher.CanContain(), c.contains);
    const std::string probes = course_.Read("probes");
    EXPECT_EQ(std::count(probes.begin(), probes.end(), '\n'), 1) << "probed once: " << probes;
    EXPECT_NE(probes.find("--unshare-all"), std::string::npos) << probes;
    EXPECT_NE(probes.find("-- /usr/bin/true\n"), std::string::npos) << probes;
  }
  EXPECT_TRUE(WaitUntil([] { return !HasChildren(); }));
}

// The real sandbox, where this machine has one.
class ContainedTest : public LauncherTest {
 protected:
  void SetUp() override {
    if (!launcher_.CanContain()) GTEST_SKIP() << "no working bwrap here (scripts/install-deps.sh)";
  }
};

TEST_F(ContainedTest, seesItsCourseAndTheSystem_notTheLearnersFilesNorTheNetwork) {
  course_.Write("learner/secret", "secret");
  const std::string out = Path("course/report");
  course_.Write("course/games/memory/data/xmlFiles/GameParams.xml", "<game/>");
  course_.Write("course/games/memory/memory.sh",
                "#!/bin/sh\n"
                "{\n"
                "  pwd\n"
                "  echo \"$HOME|$PATH|$#|$1\"\n"
                "  cat data/xmlFiles/GameParams.xml; echo\n"
                "  [ -e '" +
                    Path("learner/secret") +
                    "' ] && echo learner-seen || echo learner-hidden\n"
                    "  seen=; for d in /home /root /media /mnt; do [ -e $d ] && seen=\"$seen $d\"; done; echo "
                    "\"seen:$seen\"\n"
                    "  ls -A \"$XDG_RUNTIME_DIR\" | grep -v -e '^pulse$' -e '^wayland' | wc -l\n"
                    "  touch /usr/tavrel-probe 2>/dev/null && echo usr-written || echo usr-read-only\n"
                    "  echo score > ../../scores.txt && echo course-written\n"
                    "  grep -c : /proc/net/dev\n"
                    "  readlink /proc/$$/fd/" +
                    std::to_string(watched_fd_) +
                    " || echo none\n"
                    "} > '" +
                    out + ".tmp' 2>&1 && mv '" + out + ".tmp' '" + out + "'\n");
  fs::permissions(Path("course/games/memory/memory.sh"), fs::perms::owner_all);
  ASSERT_TRUE(launcher_.Start({Path("course/games/memory/memory.sh"),
                               {"data/xmlFiles/GameParams.xml"},
                               Path("course/games/memory"),
                               Path("course") + "/",
                               true}));
  ASSERT_TRUE(WaitUntilExists("course/report")) << "the program never reported";
  std::istringstream report(course_.Read("course/report"));
  std::string line;
  const auto next = [&] {
    std::getline(report, line);
    return line;
  };
  EXPECT_EQ(next(), Path("course/games/memory"));
  EXPECT_EQ(next(), "/tmp/home|/usr/bin:/bin|1|data/xmlFiles/GameParams.xml");
  EXPECT_EQ(next(), "<game/>");
  EXPECT_EQ(next(), "learner-hidden");
  EXPECT_EQ(next(), "seen:") << "no folder of any learner";
  EXPECT_EQ(next(), "0") << "a runtime folder of its own";
  EXPECT_EQ(next(), "usr-read-only");
  EXPECT_EQ(next(), "course-written");
  EXPECT_EQ(course_.Read("course/scores.txt"), "score\n");
  EXPECT_EQ(next(), "1") << "the loopback device alone: no network";
  EXPECT_EQ(next(), "none") << "descriptors of the shell stay behind";
  EXPECT_FALSE(fs::exists("/usr/tavrel-probe"));
}

TEST_F(ContainedTest, endsWhenTheShellEnds) {
  // A marker no other process on the machine has in its command line.
  const std::string marker = std::to_string(::getpid()) + "0417";
  course_.Write("run.sh", "#!/bin/sh\nexec sleep " + marker + "\n");
  fs::permissions(Path("run.sh"), fs::perms::owner_all);
  const auto running = [&] {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      const std::string cmdline{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (cmdline == "sleep" + std::string(1, '\0') + marker + std::string(1, '\0')) return true;
    }
    return false;
  };
  // A shell of its own, to end.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t shell = ::fork();
  if (shell == 0) {
    ::close(ready[0]);
    PosixLauncher launcher;
    const char started = launcher.Start(In("run.sh", {}, ".")) ? 1 : 0;
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &started, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char started = 0;
  ASSERT_EQ(::read(ready[0], &started, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(WaitUntil(running)) << "the program never ran";
  ::kill(shell, SIGKILL);
  ::waitpid(shell, nullptr, 0);
  EXPECT_TRUE(WaitUntil([&] { return !running(); })) << "the program outlived the shell";
}

TEST_F(ContainedTest, playsThroughTheLearnersSoundServer) {
  test_pulse::PulseServer pulse;
  if (const std::string why = pulse.Start(); !why.empty()) {
    if (pulse.Failed()) FAIL() << why;
    GTEST_SKIP() << why;
  }
  course_.Write("sound.sh", "#!/bin/sh\npactl info > '" + Path("out.tmp") + "' 2>&1; mv '" + Path("out.tmp") +
                                "' '" + Path("out") + "'\n");
  fs::permissions(Path("sound.sh"), fs::perms::owner_all);
  ASSERT_TRUE(launcher_.Start(In("sound.sh", {}, ".")));
  ASSERT_TRUE(WaitUntilExists("out"));
  EXPECT_NE(course_.Read("out").find("tavrel_test"), std::string::npos) << course_.Read("out");
}

TEST_F(ContainedTest, leavesNoZombie) {
  course_.Write("run.sh", "#!/bin/sh\necho done > '" + Path("out") + "'\n");
  fs::permissions(Path("run.sh"), fs::perms::owner_all);
  ASSERT_TRUE(launcher_.Start(In("run.sh", {}, ".")));
  ASSERT_TRUE(WaitUntilExists("out"));
  // Once the sandbox has ended, the thread waiting for it has reaped it.
  EXPECT_TRUE(WaitUntil([] { return !HasChildren(); })) << "the ended sandbox is left a zombie";
}

}  // namespace
}  // namespace tavrel::platform
