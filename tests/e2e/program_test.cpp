// The built program on a copy of the demo course: the single-instance marker
// against real processes and a real read-only folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "desktop.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavrel::e2e::Child;
using tavrel::e2e::MarkerHeld;
using tavrel::e2e::WaitUntil;

namespace {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    std::string pattern = (fs::temp_directory_path() / "tavrel-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    course_ = root_ / "course";
    fs::copy(TAVREL_DEMO_COURSE, course_, fs::copy_options::recursive);
    ASSERT_TRUE(fs::exists(course_ / "tavrel"));
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  std::string Program() const { return (course_ / "tavrel").string(); }
  fs::path Marker() const { return course_ / "started.dat"; }

  fs::path root_;
  fs::path course_;
};

TEST_F(ProgramTest, secondCopy_endsAtOnceWithCode1_firstKeepsRunning) {
  Child first({Program()});
  ASSERT_TRUE(WaitUntil([&] { return MarkerHeld(Marker()); }, 60s)) << "first copy never held the marker";

  const auto started = std::chrono::steady_clock::now();
  Child second({Program()});
  const auto code = second.Wait(20s);
  ASSERT_TRUE(code.has_value()) << "second copy did not end";
  EXPECT_EQ(*code, 1);
  // It ends before any splash wait of 3 s would have passed.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);

  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(MarkerHeld(Marker()));
}

TEST_F(ProgramTest, markerLeftByAKilledRun_doesNotBlockTheNextStart) {
  {
    Child killed({Program()});
    ASSERT_TRUE(WaitUntil([&] { return MarkerHeld(Marker()); }, 60s));
    killed.Kill(SIGKILL);
  }
  ASSERT_TRUE(fs::exists(Marker()));
  EXPECT_FALSE(MarkerHeld(Marker()));

  Child next({Program()});
  EXPECT_TRUE(WaitUntil([&] { return MarkerHeld(Marker()); }, 60s));
  EXPECT_TRUE(next.Running());
  EXPECT_EQ(fs::file_size(Marker()), 0u);
}

TEST_F(ProgramTest, courseFolderOutsideTheCodePage_startsAndShowsTheStartPage) {
  // "müller" and a Chinese user name: characters Windows-1251 lacks.
  const fs::path folder = root_ / "m\xC3\xBCller \xE7\x94\xA8\xE6\x88\xB7";
  fs::create_directories(folder);
  fs::rename(course_, folder / "course");
  course_ = folder / "course";
  Child program({Program()});
  ASSERT_TRUE(WaitUntil([&] { return MarkerHeld(Marker()); }, 60s)) << "the marker was never held";
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(course_ / "data" / "tmp.html"); }, 30s))
      << "the start page was never prepared";
  EXPECT_TRUE(program.Running());
}

// A course on a read-only medium: a message box, then exit code 1 once it is
// acknowledged. Permissions do not stop root, so as root the program runs in
// a private mount namespace with the course (or only its data folder) on a
// read-only mount.
class ReadOnlyCourseTest : public ProgramTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::unique_ptr<Child> Start() {
    const std::string sub = GetParam();
    if (::geteuid() != 0) {
      read_only_ = course_ / sub;
      fs::permissions(read_only_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      return std::make_unique<Child>(std::vector<std::string>{Program()});
    }
    if (std::system("unshare --mount --propagation private true 2>/dev/null") != 0) return nullptr;
    const fs::path mnt = root_ / "ro";
    fs::create_directories(mnt);
    const std::string script =
        "mount -t tmpfs -o size=256m tmpfs \"$1\" && cp -a \"$2\"/. \"$1\"/ && "
        "mount --bind \"$1/$3\" \"$1/$3\" && mount -o remount,bind,ro \"$1/$3\" && exec \"$1\"/tavrel";
    return std::make_unique<Child>(std::vector<std::string>{"/usr/bin/unshare", "--mount", "--propagation",
                                                            "private", "/bin/sh", "-c", script, "sh", mnt.string(),
                                                            course_.string(), sub});
  }
  void TearDown() override {
    if (!read_only_.empty()) fs::permissions(read_only_, fs::perms::owner_write, fs::perm_options::add);
    ProgramTest::TearDown();
  }
  fs::path read_only_;
};

TEST_P(ReadOnlyCourseTest, messageBoxThenCode1) {
  const auto child = Start();
  if (!child) GTEST_SKIP() << "running as root and no mount namespace here";
  // The box alone is on screen: no start-up window, no main window.
  std::vector<std::pair<std::string, tavrel::e2e::Geometry>> windows;
  ASSERT_TRUE(WaitUntil([&] { return !(windows = tavrel::e2e::VisibleWindows("Tavrel")).empty(); }, 30s))
      << "no message box";
  EXPECT_EQ(windows.size(), 1u);
  EXPECT_LT(windows[0].second.height, 300) << "a box, not the main window";
  EXPECT_TRUE(child->Running()) << "the program waits for the learner";
  tavrel::e2e::Capture({"xdotool", "key", "Return"});
  const auto code = child->Wait(30s);
  ASSERT_TRUE(code.has_value()) << "did not end after OK";
  EXPECT_EQ(*code, 1);
}

INSTANTIATE_TEST_SUITE_P(Folders, ReadOnlyCourseTest, ::testing::Values(".", "data"),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                           return std::string(param_info.param == std::string(".") ? "course" : "dataFolder");
                         });

}  // namespace
