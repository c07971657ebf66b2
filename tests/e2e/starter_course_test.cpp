// The starter course of tavrel-tool init, built by tavrel-tool build, opened
// by the built program under a real X server, with and without a window
// manager: the window at its configured size, the start page, and a skin
// button that shows another page.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "course_layout.h"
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
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((sources_ / "src" / name).parent_path());
    std::ofstream(sources_ / "src" / name, std::ios::binary | std::ios::app) << text;
  }
  void BuildAndStart() {
    const RunResult build = RunTool({"build", (sources_ / "src").string(), (sources_ / "out").string()});
    ASSERT_EQ(build.exit_code, 0) << build.err;
    fs::copy_file(TAVREL_PROGRAM, sources_ / "out" / "tavrel");
    // As StartDemo, but the starter's first page is home.html.
    if (GetParam()) {
      wm_ = StartOpenbox();
      if (!wm_) GTEST_SKIP() << "needs openbox";
    }
    root_ = CopyCourse(sources_ / "out", "starter");
    program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()});
    ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "home.html"); }, 30s)) << "no start page";
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s))
        << "the start-up window stays";
  }
  void TearDown() override {
    DemoProgramTest::TearDown();
    std::error_code ignored;
    if (!sources_.empty()) fs::remove_all(sources_, ignored);
  }
  fs::path sources_;
};

TEST_P(StarterCourseTest, opensAtItsSizeOnTheStartPageAndItsButtonsShowPages) {
  BuildAndStart();
  if (HasFatalFailure() || IsSkipped()) return;
  EXPECT_EQ(main_.width, 1040);
  EXPECT_EQ(main_.height, 800);
  EXPECT_TRUE(Contains(Page(), tavrel::base::W("Новый курс"))) << Page();
  // BUTTON3, the favourites page.
  const ScreenPoint favourites = ButtonCentre(root_, 3, main_);
  Click(favourites.x, favourites.y);
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), tavrel::base::W("Здесь собраны")); }, 30s)) << Page();
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "a message came up";
  EXPECT_TRUE(program_->Running());
}

// A page of ordinary HTML, built into the course and shown first: its
// listing keeps its lines, and the favourite added on it has its title.
TEST_P(StarterCourseTest, importedPage_showsItsListingAndIsAFavouriteWithItsTitle) {
  Write("data/manual/guide.html",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html><head><meta charset=\"utf-8\">"
        "<title>Руководство → начало</title></head>\n<body><pre>строка один\n  строка два</pre>\n"
        "<a href=\"#top\">наверх</a> <a href=\"../home.html\">начало</a></body></html>\n");
  Write("data/home.html", "<p><a href=\"manual/guide.html\">Руководство</a></p>\n");
  Write("settings.txt",
        "BUTTON6=data,html,manual\\guide.html,400,7,110,26,b_home_n.bmp,b_home_p.bmp,b_home_h.bmp,b_home_n.bmp,"
        "none,l,t,\nSTART_button=6\n");
  BuildAndStart();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), tavrel::base::W("строка один&#10;  строка два")); }, 30s))
      << Page();
  EXPECT_TRUE(Contains(Page(), "data\\manual/guide.html#top\"")) << Page();
  EXPECT_TRUE(Contains(Page(), "data\\home.html\"")) << Page();
  // BUTTON2, add to favourites.
  const ScreenPoint add = ButtonCentre(root_, 2, main_);
  Click(add.x, add.y);
  const std::string title = tavrel::base::W("Руководство &#8594 начало");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadAll(root_ / "fav.dat"), title); }, 30s));
  EXPECT_TRUE(Contains(ReadAll(root_ / "fav.dat"), "manual\\guide.html"));
  EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktop, StarterCourseTest, ::testing::Bool(), WindowManagerName);

}  // namespace
