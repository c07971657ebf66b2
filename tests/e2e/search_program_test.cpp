// The built program's own search on the demo course under a real X server,
// with and without a window manager: the search skin button searches the
// search box's word, and the results page, prepared like any page, is what
// the browser shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "desktop.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SearchProgramTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    if (Capture({"xdotool", "version"}).empty()) GTEST_SKIP() << "needs xdotool";
    if (GetParam()) {
      wm_ = StartOpenbox();
      if (!wm_) GTEST_SKIP() << "needs openbox";
    }
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "search-program");
    program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()});
    ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "index"); }, 30s)) << "no start page";
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s))
        << "the start-up window stays";
  }
  void TearDown() override {
    program_.reset();
    wm_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  bool FindMain() {
    const std::optional<Geometry> main = MainWindow();
    if (main) main_ = *main;
    return main.has_value();
  }
  std::string Page() { return ReadAll(root_ / "data" / "tmp.html"); }

  fs::path root_;
  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> program_;
  Geometry main_;
};

TEST_P(SearchProgramTest, searchButton_showsTheResultsOfTheSearchBoxsWord) {
  ASSERT_FALSE(fs::exists(root_ / "data" / "vorna_search.tmp"));
  // BUTTON8 (700, 6, 130 x 28) under the 41-pixel header; the search box
  // holds SEARCH_text, a word of several lessons.
  Click(main_.x + 700 + 65, main_.y + 41 + 6 + 14);
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "template_search_link"); }, 30s))
      << "the results page is not shown";
  const std::string results = ReadAll(root_ / "data" / "vorna_search.tmp");
  EXPECT_TRUE(Contains(results, "<a href=\"Lessons\\Noun.html\"")) << results;
  EXPECT_TRUE(Contains(results, "<a href=\"Lessons\\Exercises\\Nouns.html\"")) << results;
  EXPECT_FALSE(Contains(results, "print\\")) << results;
  EXPECT_TRUE(Contains(results, "class=\"even\"") && Contains(results, "class=\"odd\"")) << results;
  // Prepared like a page: the rows link into data\ of the course folder.
  EXPECT_TRUE(Contains(Page(), "/data\\Lessons\\Noun.html\"")) << Page();
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "a message came up";
  EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktop, SearchProgramTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "openbox" : "no_window_manager");
                         });

}  // namespace
