// The starter course of tavrel-tool init, built by tavrel-tool build, opened
// by the built program under a real X server, with and without a window
// manager: the window at its configured size, the start page, and a skin
// button that shows another page.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/cp1251.h"
#include "desktop.h"
#include "tool_runner.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class StarterCourseTest : public DemoProgramTest {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    std::string pattern = (fs::temp_directory_path() / "tavrel-starter-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    sources_ = pattern;
    const RunResult init = RunTool({"init", (sources_ / "src").string()});
    ASSERT_EQ(init.exit_code, 0) << init.err;
    const RunResult build = RunTool({"build", (sources_ / "src").string(), (sources_ / "out").string()});
    ASSERT_EQ(build.exit_code, 0) << build.err;
    fs::copy_file(TAVREL_PROGRAM, sources_ / "out" / "tavrel");
    StartDemo(sources_ / "out", "starter");
  }
  void TearDown() override {
    DemoProgramTest::TearDown();
    std::error_code ignored;
    if (!sources_.empty()) fs::remove_all(sources_, ignored);
  }
  fs::path sources_;
};

TEST_P(StarterCourseTest, opensAtItsSizeOnTheStartPageAndItsButtonsShowPages) {
  EXPECT_EQ(main_.width, 1040);
  EXPECT_EQ(main_.height, 800);
  EXPECT_TRUE(Contains(Page(), tavrel::base::W("Новый курс"))) << Page();
  // BUTTON3, the favourites page: x 260, y 7 under the 40-pixel header,
  // 110 x 26.
  Click(main_.x + 260 + 55, main_.y + 40 + 7 + 13);
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), tavrel::base::W("Здесь собраны")); }, 30s)) << Page();
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "a message came up";
  EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktop, StarterCourseTest, ::testing::Bool(), WindowManagerName);

}  // namespace
