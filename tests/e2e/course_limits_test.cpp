// The built program on a course that asks too much of the machine: a page of
// a hundred megabytes is never handed to the web engine, the learner is told
// and keeps the page on screen, and all the program's processes together stay
// far below what the engine would take for it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

class CourseLimitsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    if (GetParam()) {
      wm_ = StartOpenbox();
      if (!wm_) GTEST_SKIP() << "needs openbox";
    }
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "limits");
    fs::create_directories(root_ / "config");
  }
  void TearDown() override {
    program_.reset();
    wm_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  std::string Page() const { return ReadAll(root_ / "data" / "tmp.html"); }

  fs::path root_;
  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> program_;
};

TEST_P(CourseLimitsTest, pageOfAHundredMegabytes_isToldAndTheStartPageStays) {
  {
    std::ofstream big(root_ / "data" / "big.html", std::ios::binary);
    const std::string row(1023, 'x');
    for (int i = 0; i < 100 * 1024; ++i) big << "<p>" << row << "</p>\n";
  }
  // The start page goes on to the big one as soon as it is shown, by a call
  // the preparation leaves as it is written.
  std::ofstream(root_ / "data" / "index.html", std::ios::binary | std::ios::app)
      << "<p>start-page-marker</p><script>location.assign('big.html');</script>\r\n";

  // Its boxes' texts go to stderr, kept in a file.
  const fs::path log = root_ / "stderr.txt";
  program_ = std::make_unique<Child>(
      std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", (root_ / "tavrel").string(), log.string()},
      std::vector<std::string>{"XDG_CONFIG_HOME=" + (root_ / "config").string(),
                               "QT_LOGGING_RULES=tavrel.messages.info=true"});
  ASSERT_TRUE(WaitUntil([&] { return Page().find("start-page-marker") != std::string::npos; }, 60s))
      << "no start page";
  // The box says so; the main window stays behind it.
  std::string box;
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const auto& [id, geometry] : VisibleWindows("Tavrel")) {
          if (geometry.width < 700 && geometry.height < 300) box = id;
        }
        return !box.empty();
      },
      60s))
      << "no message box";
  EXPECT_LT(PeakResidentOfTree(program_->pid()), 1536 * kMiB);
  ASSERT_TRUE(WaitUntil([&] { return ReadAll(log).find("big.html") != std::string::npos; }, 30s)) << ReadAll(log);
  EXPECT_NE(ReadAll(log).find("tavrel.messages: Страница \"" + (root_ / "data" / "big.html").string() +
                              "\" слишком велика для показа: больше 32 МБ."),
            std::string::npos)
      << ReadAll(log);
  // Return is for the box: the keyboard goes there first.
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == box; }, 30s)) << "the box never took the keyboard";
  Key("Return");
  const auto alone = [] { return VisibleWindows("Tavrel").size() == 1; };
  ASSERT_TRUE(WaitUntil(alone, 30s)) << "windows left: " << [] {
    std::string all;
    for (const auto& [id, g] : VisibleWindows("Tavrel")) {
      all += id + " " + std::to_string(g.width) + "x" + std::to_string(g.height) + "; ";
    }
    return all;
  }();
  EXPECT_NE(Page().find("start-page-marker"), std::string::npos) << "the page shown was replaced";
  EXPECT_TRUE(program_->Running());
  const std::uint64_t peak = PeakResidentOfTree(program_->pid());
  EXPECT_LT(peak, 1536 * kMiB) << peak / kMiB << " MiB";
  std::printf("peak resident of all the program's processes: %llu MiB\n",
              static_cast<unsigned long long>(peak / kMiB));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, CourseLimitsTest, ::testing::Bool(), WindowManagerName);

}  // namespace
